// A firework a player set off in the world, launched from the player's
// position; the rocket then lives by its own object's logic.
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "fireworks/fireworks.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(fwp, fwt, fwi, fwo, fireworks, particles, character);

// A player's firework, launched only while the player's settings show both
// fireworks and particles. A firer who is neither the local player nor a
// remote one in the room has no position to launch from: nothing goes up.
SERVER_MESSAGE(on_firework) {
  me[fwp] = in.str();
  me[fwt] = in.str();
  if (!all_whole({global[fireworks], global[particles]})) return;
  if (me[fwp] == of(obj_player)[character]) {
    me[fwo] = LaunchFirework(of(obj_player)[x], of(obj_player)[y], me[fwt]);
  } else {
    me[fwi] = get_instance_from_character(me[fwp]);
    if (!is_instance(me[fwi])) return;
    me[fwo] = LaunchFirework(of(me[fwi])[x], of(me[fwi])[y], me[fwt]);
  }
}

}  // namespace game
