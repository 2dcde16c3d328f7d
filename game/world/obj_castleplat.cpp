// A castle ledge's picture, drawn over nearly everything; its creator
// gives it its sprite and mask. The ground under it is the map's.
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_castleplat, Create, 0) { me[depth] = -9999999; }

GAME_EVENT(obj_castleplat, Draw, 0) { draw_self(); }

}  // namespace game
