// A spawn lantern of the world: lit while its number is the player's saved
// spawn. `name` may be a text ("1") or a real, so both sides go through
// real() before they are compared. Before the player has a saved spawn at
// all (nothing set yet), no lantern is lit.
#include "systems/game_code.h"

namespace game {

GAME_VARS(name, spawn);

GAME_EVENT(obj_flag, Create, 0) { me[image_speed] = 0.3; }

GAME_EVENT(obj_flag, Step, 0) {
  const Value saved = of(obj_player)[spawn];
  const bool has_saved = saved.IsNumber() || saved.IsString();
  const bool saved_here = has_saved && real(saved) == real(me[name]);
  me[sprite_index] = saved_here ? spr_lantern_on : spr_lantern_off;
}

}  // namespace game
