// A water block: translucent light blue (one lake block opaque) drawn in
// front of the players, stretched by its scales. Nothing collides with it.
#include "systems/game_code.h"

namespace game {

GAME_VARS(leaves_with_room);

GAME_EVENT(obj_water_block, Create, 0) {
  me[depth] = -999999;
  me[leaves_with_room] = 0;  // map water stays (init_map_squared_default)
}

// The second map room's water leaves with the room (init_map_squared_default).
GAME_EVENT(obj_water_block, Other, 5) {
  if (me[leaves_with_room]) instance_destroy();
}

}  // namespace game
