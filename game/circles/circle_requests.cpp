// The circle requests. Each builds its message from its arguments alone and
// keeps nothing; what the server answers arrives as its own messages.
#include "circles/circle_requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_SCRIPT(circle_action) {
  Outgoing message(to_server::CIRCLE_ACTION);
  message.str(args[0]).str(args[1]).str(args[2]);
  message.send();
  return 0;
}

GAME_SCRIPT(circle_shop_purchase) {
  Outgoing message(to_server::CIRCLE_SHOP_PURCHASE);
  message.u8(real(args[0])).str(string(args[1])).u32(real(args[2]));
  message.send();
  return 0;
}

GAME_SCRIPT(request_circle_buff_times) {
  Outgoing(to_server::REQUEST_CIRCLE_BUFF_TIMES).send();
  return 0;
}

GAME_SCRIPT(request_circle_comp_data) {
  Outgoing(to_server::REQUEST_CIRCLE_COMP_DATA).send();
  return 0;
}

GAME_SCRIPT(circle_action_response) {
  Outgoing message(to_server::PROMPT_RESPONSE);
  message.str(string(args[0])).u8(real(args[1])).str(string(args[2]));
  message.send();
  return 0;
}

}  // namespace game
