// A drop of a sailor splash, the effect of a hat fused from the sailor's
// hat. Made with `init` 0, its first step sets it up as a drop (a short life,
// a toss up and to the side); when it goes it lowers its player's
// `sailor_effect`, which lets that player splash again.
#include "systems/game_code.h"
#include "world/free_fall.h"

namespace game {

GAME_VARS(alive, init, type, timetolive, realgrav, hspd, vspd, owner, sailor_effect);
GAME_VAR_AS(local_drop, "me");  // 1: the drop is the local player's

GAME_EVENT(obj_fuseeffect, Create, 0) {
  // clang-format off
  SetEach(me, {{alive, 0}, {init, 1}, {type, ""}, {timetolive, 30}, {realgrav, 0}, {hspd, 0}, {vspd, 0}, {owner, -1},
               {local_drop, 1}});
  // clang-format on
}

GAME_EVENT(obj_fuseeffect, Destroy, 0) {
  if (me[local_drop] > 0.5) {
    of(obj_player)[sailor_effect] = 0;
  } else if (is_instance(me[owner])) {
    of(me[owner])[sailor_effect] = 0;
  }
}

GAME_EVENT(obj_fuseeffect, Step, 0) {
  if (!(me[init] > 0.5)) {
    if (me[type] == "sailorsplash") {
      me[sprite_index] = spr_fuse_effect_sailor_1;
      // One past the last frame draws as frame 0.
      me[image_index] = irandom_range(0, sprite_get_number(me[sprite_index]));
      me[timetolive] = irandom_range(5, 10);
      me[hspd] = random_range(-2, 2);
      me[vspd] = random_range(-3, -5);
      me[realgrav] = 0.5;
      if (instance_exists(obj_player)) me[depth] = me[depth] - of(obj_player)[depth];
    }
    me[init] = 1;
  }
  if (me[init] > 0.5) {
    me[alive] += 1;
    if (me[alive] > me[timetolive]) instance_destroy();
  }
}

GAME_EVENT(obj_fuseeffect, Step, 2) { FallFreely(me); }

}  // namespace game
