// A PvP heal zone of the world room: an animated marker. The local player
// asks for a heal while it touches one; merchants keep away from them.
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_pvpheal, Create, 0) { me[image_speed] = 0.25; }

}  // namespace game
