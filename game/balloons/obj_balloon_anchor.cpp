// A balloon's anchor: the invisible kinematic body its rope hangs from,
// moved by hand to its owner's tie point every step. When the owner goes,
// the anchor goes, and its joints with it.
#include "balloons/balloons.h"
#include "balloons/data/balloons.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, merchant, name);

GAME_EVENT(obj_balloon_anchor, Step, 0) {
  const Value holder = me[owner];
  if (!is_instance(holder)) {
    instance_destroy();
    return;
  }
  if (!HasBody(me)) return;  // made in a room without a physics world
  const auto tie = of(holder);
  if (whole(me[merchant]) > 0) {
    me[phy_position_x] = tie[x] + kMerchantTieRight;
    me[phy_position_y] = tie[y] - kMerchantTieAbove;
  } else if (tie[name] == kBalloonStandName) {
    me[phy_position_x] = tie[x];
    me[phy_position_y] = tie[y];
  } else {
    me[phy_position_x] = tie[x];
    me[phy_position_y] = tie[y] - kTieAbove;
  }
}

// A room change leaves the rope behind (the carried bodies are made anew):
// the anchor has nothing left to hold.
GAME_EVENT(obj_balloon_anchor, Other, 4) { instance_destroy(); }

}  // namespace game
