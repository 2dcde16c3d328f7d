// Reports with no fields: the message id alone.
#include "scripts/combat_requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(buff);

GAME_SCRIPT(send_death) {
  Outgoing message(to_server::SEND_DEATH);
  me[buff] = message.buffer();
  message.send();
  return 0;
}

GAME_SCRIPT(send_pvpheal) {
  Outgoing message(to_server::SEND_PVPHEAL);
  message.send();
  return 0;
}

}  // namespace game
