// A thin side wall: it stops sideways movement only. Map walls keep an
// empty `type`; a boss arena's walls are tagged "bb".
#include "systems/game_code.h"

namespace game {

GAME_VARS(type);

GAME_EVENT(obj_wall, Create, 0) { me[type] = ""; }

}  // namespace game
