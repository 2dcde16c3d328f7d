// The invisible point a piñata hangs from: a kinematic body that jumps
// every step to 54 pixels right of its monster and 119 above it. When the
// monster has gone it goes, and takes the piñata with it.
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, pinata);

namespace {
constexpr double kAhead = 54, kAbove = 119;
}

GAME_EVENT(obj_pinata_anchor, Create, 0) {
  me[owner] = 0;
  me[pinata] = 0;
}

GAME_EVENT(obj_pinata_anchor, Destroy, 0) {
  if (is_instance(me[pinata])) {
    GAME_WITH(me[pinata].Int()) { instance_destroy(); }
  }
}

GAME_EVENT(obj_pinata_anchor, Step, 0) {
  if (is_instance(me[owner])) {
    me[phy_position_x] = of(me[owner])[x] + kAhead;
    me[phy_position_y] = of(me[owner])[y] - kAbove;
  } else {
    instance_destroy();
  }
}

}  // namespace game
