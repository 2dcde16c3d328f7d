// Small requests to the server, each one message on the global `client`.
#include "client/requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(buff, cuser, ctype, ctext, p_string);

GAME_SCRIPT(send_chat) {
  me[cuser] = args[0];
  me[ctype] = args[1];
  me[ctext] = args[2];
  Outgoing message(to_server::SEND_CHAT);
  me[buff] = message.buffer();
  message.str(me[cuser]).u8(me[ctype]).str(me[ctext]);
  message.send();
  return 0;
}

GAME_SCRIPT(send_command) {
  Outgoing message(to_server::SEND_COMMAND);
  message.str(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(send_guilock) {
  Outgoing message(to_server::SEND_GUILOCK);
  message.u8(real(args[0]));
  message.send();
  return 0;
}

GAME_SCRIPT(banplayer) {
  Outgoing message(to_server::BANPLAYER);
  message.str(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(kickplayer) {
  Outgoing message(to_server::KICKPLAYER);
  message.str(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(moveplayer) {
  Outgoing message(to_server::MOVEPLAYER);
  me[buff] = message.buffer();
  message.str(args[0]).u32(args[1]).u16(args[2]);
  message.send();
  return 0;
}

GAME_SCRIPT(movetoplayer) {
  Outgoing message(to_server::MOVETOPLAYER);
  me[buff] = message.buffer();
  message.str(args[0]);
  message.send();
  return 0;
}

GAME_SCRIPT(send_clean_request) {
  Outgoing(to_server::SEND_CLEAN_REQUEST).send();
  return 0;
}

GAME_SCRIPT(send_replay) {
  Outgoing(to_server::SEND_REPLAY).send();
  return 0;
}

GAME_SCRIPT(prompt_response) {
  Outgoing message(to_server::PROMPT_RESPONSE);
  message.str(string(args[0])).str(string(args[1]));
  message.send();
  return 0;
}

GAME_SCRIPT(is_commandline) {
  // Every word is compared (case counts; a number never equals a text).
  const Value words = of(obj_welcome_control)[p_string];
  const int n = array_length_1d(words).Int();
  int found = 0;
  for (int i = 0; i < n; ++i) {
    if (args[0] == words[i]) found = 1;
  }
  return found;
}

}  // namespace game
