// A logout restarts the game, which keeps particle systems and types: the
// client's shared effects go with it, or every login would leave a set
// behind.
#include "fireworks/fireworks.h"
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_client, Other, 3) { FreeFireworkDisplays(); }

}  // namespace game
