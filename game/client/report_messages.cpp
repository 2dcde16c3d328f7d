// Reports of the local player: keys, actions and positions. They go out on
// the TCP connection like every message, SEND_UDP_POS too.
#include "client/report_messages.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(grey, buff, px, py, pex, psd);

GAME_SCRIPT(send_key) {
  // Until the local player's first end step clears `grey`, keys are dropped.
  if (global[grey]) return 0;
  Value key = args[0];
  const Value state = args[1];
  me[px] = of(obj_player)[x];
  me[py] = of(obj_player)[y];
  me[pex] = args[2];
  me[psd] = string(args[3]);
  if (is_string(key)) key = ord(key);
  Outgoing message(to_server::SEND_KEY, 256);
  me[buff] = message.buffer();
  message.u16(key).u8(state).u32(me[px]).u16(me[py]).u8(me[pex]).str(me[psd]);
  message.send();
  return 0;
}

GAME_SCRIPT(send_action) {
  Outgoing message(to_server::SEND_ACTION);
  message.u8(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(server_sync) {
  Outgoing message(to_server::SERVER_SYNC);
  message.u32(of(obj_player)[x]).u32(of(obj_player)[y]);
  message.send();
  return 0;
}

GAME_SCRIPT(send_udp_pos) {
  Outgoing message(to_server::SEND_UDP_POS);
  message.str(args[0]).u32(args[1]).u32(args[2]);
  for (int i = 3; i <= 7; ++i) message.str(string(args[i]));
  message.send();
  return 0;
}

}  // namespace game
