// Logging in and staying connected. The machine texts `sec_cn` and `sec_un`
// are set by the welcome room; every message goes out on the global `client`.
#include "login/login_messages.h"

#include "chat/chat_log.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(client, sec_cn, sec_un, buff, l_name, l_pass, l_ver, character_name, character_pass, online, ping);
GAME_VAR_AS(char_, "char");

GAME_SCRIPT(login_character) {
  me[l_name] = string(args[0]);
  me[l_pass] = string(args[1]);
  me[l_ver] = args[2];
  Outgoing message(to_server::LOGIN_CHARACTER);
  me[buff] = message.buffer();
  message.str(me[l_name]).str(me[l_pass]).str(me[l_ver]).str(global[sec_cn]).str(global[sec_un]);
  message.send();
  return 0;
}

GAME_SCRIPT(register_character) {
  me[character_name] = args[0];
  me[character_pass] = args[1];
  Outgoing message(to_server::REGISTER_CHARACTER);
  me[buff] = message.buffer();
  message.str(me[character_name]).str(me[character_pass]).str(global[sec_cn]).str(global[sec_un]);
  message.send();
  return 0;
}

GAME_SCRIPT(character_data) {
  Outgoing message(to_server::CHARACTER_DATA);
  message.str(string(args[0]));
  message.send();
  return 0;
}

GAME_SCRIPT(get_just_connected_info) {
  me[char_] = args[0];
  Outgoing message(to_server::GET_JUST_CONNECTED_INFO);
  me[buff] = message.buffer();
  message.str(me[char_]);
  message.send();
  return 0;
}

GAME_SCRIPT(auto_ping) {
  of(obj_client)[ping] = of(obj_client)[online];
  Outgoing(to_server::AUTO_PING).send();
  return 0;
}

GAME_SCRIPT(end_with_error) {
  network_destroy(global[client]);
  if (whole(args[0]) != 0) {
    display_chat("", 5, "General error detected. Disconnecting.");
  } else {
    display_chat("", 5, "Level error detected. Disconnecting.");
  }
  return 0;
}

}  // namespace game
