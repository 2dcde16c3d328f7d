// Solid ground: an invisible block whose creator gives it a sprite and
// scales. Map blocks keep an empty `unique`; a placed platform's blocks
// carry the platform's id there so that its removal finds them.
#include "systems/game_code.h"

namespace game {

GAME_VARS(unique);

GAME_EVENT(obj_step_on, Create, 0) { me[unique] = ""; }

}  // namespace game
