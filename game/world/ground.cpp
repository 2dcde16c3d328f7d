// Ground and platform tests. The band searched is the strip from the bottom
// of the instance's bounding box down by the distance to move (one pixel
// for every caller); a platform counts when the instance meets it at the
// target but not, at some row from its own y down, where it stands.
#include "world/ground.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(vspd, character, through_own, owner, type);

namespace {

// The platform of obj_jump_through whose box meets the band under self's
// bounding box, `extra` pixels deeper than the move, or noone.
Value platform_in_band(Me me, const Value& target_y, double extra) {
  const Value bottom = me[bbox_bottom];
  return collision_rectangle(me[bbox_left], bottom, me[bbox_right], bottom + (target_y - me[y]) + extra,
                             obj_jump_through, false, true);
}

// 1 when, at some row from self's y down to the row above target_y, self
// does not meet the platform: it comes from above and is not inside it.
Value comes_from_above(Me me, const Value& target_x, const Value& target_y, const Value& platform) {
  for (Value row = me[y]; row < target_y; row += 1) {
    if (!place_meeting(target_x, row, platform)) return 1;
  }
  return 0;
}

}  // namespace

GAME_SCRIPT(check_through) {
  const Value target_x = args[0];
  const Value target_y = args[1];
  me[through_own] = platform_in_band(me, target_y, 0);
  const Value found = me[through_own];
  if (found.IsNumber() && found == noone) return 0;
  // Self's own personal platform: its owner is self's character.
  if (of(found)[owner].get() == me[character].get()) {
    return comes_from_above(me, target_x, target_y, found);
  }
  // Any other platform counts only when it is the map's (owner "0").
  const Value deeper = platform_in_band(me, target_y, 1);
  if (place_meeting(target_x, target_y, deeper)) {
    const Value deeper_owner = of(deeper)[owner];
    if (deeper_owner.IsString() && deeper_owner == "0") {
      return comes_from_above(me, target_x, target_y, deeper);
    }
  }
  return 0;
}

GAME_SCRIPT(check_ground) {
  if (PlaceMeeting(me, me[x], me[y] + 1, obj_step_on)) return 1;
  // A platform holds only while not moving up; a speed within the epsilon
  // of 0 is not moving up.
  if (check_through(me[x], me[y] + 1) && !(me[vspd].get() < 0)) return 1;
  return 0;
}

GAME_SCRIPT(check_through_formobs) {
  const Value target_x = args[0];
  const Value target_y = args[1];
  const Value deeper = platform_in_band(me, target_y, 1);
  if (place_meeting(target_x, target_y, deeper)) {
    const Value deeper_type = of(deeper)[type];
    if (!(deeper_type.IsString() && deeper_type == "temp")) {
      return comes_from_above(me, target_x, target_y, deeper);
    }
  }
  return 0;
}

}  // namespace game
