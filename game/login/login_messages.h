// The messages of logging in, registering and staying connected.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script login_character;          // (name, password, version): LOGIN_CHARACTER
extern const Script register_character;       // (name, password): REGISTER_CHARACTER
extern const Script character_data;           // (name): CHARACTER_DATA
extern const Script get_just_connected_info;  // (name): GET_JUST_CONNECTED_INFO
extern const Script auto_ping;                // (): AUTO_PING, noting when in obj_client.ping
extern const Script end_with_error;           // (kind): closes the connection, says why in the chat
}  // namespace game
