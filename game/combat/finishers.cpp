#include "combat/finishers.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(blood_dir, blood_count, skin);

bool FinisherIs(Me me, const char* look) { return me[skin] == look; }

GAME_SCRIPT(finisher_parts_blood) {
  const int32_t part = whole_int(me[sprite_index]);
  if (part == spr_finisher_ratede_head) {
    me[blood_dir] = me[image_angle];
  } else if (part == spr_finisher_ratede_body) {
    me[blood_dir] = me[image_angle] - 90;  // not wrapped into 0 to 360
  } else {
    me[blood_count] = -2;
    me[blood_dir] = me[image_angle];
  }
  return 0;
}

}  // namespace game
