// The second map room, built afresh on every visit (its content,
// init_map_squared_default, comes with the world map).
#include "systems/game_code.h"

namespace game {

GAME_ROOM_CODE(rm_squared_1) { display_reset(0, 1); }

}  // namespace game
