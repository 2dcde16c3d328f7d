// The second map room, not persistent: its terrain is built afresh on
// every visit (and leaves with it, see init_map_squared_default).
#include "systems/game_code.h"
#include "world/world_map.h"

namespace game {

GAME_ROOM_CODE(rm_squared_1) {
  init_map_squared_default();
  display_reset(0, 1);
}

}  // namespace game
