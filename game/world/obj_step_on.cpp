// Solid ground: an invisible block whose creator gives it a sprite and
// scales. Map blocks keep an empty `unique`; a placed platform's blocks
// carry the platform's id there so that its removal finds them.
#include "systems/game_code.h"

namespace game {

GAME_VARS(unique, leaves_with_room);

GAME_EVENT(obj_step_on, Create, 0) {
  me[unique] = "";
  me[leaves_with_room] = 0;  // map terrain stays (init_map_squared_default)
}

// The second map room's terrain leaves with the room (init_map_squared_default).
GAME_EVENT(obj_step_on, Other, 5) {
  if (me[leaves_with_room]) instance_destroy();
}

}  // namespace game
