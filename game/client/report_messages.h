// The local player's reports to the server.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script send_key;      // (key, state, extra, facing): SEND_KEY, unless `grey`
extern const Script send_action;   // (code): SEND_ACTION
extern const Script server_sync;   // (): SERVER_SYNC with the player's position
extern const Script send_udp_pos;  // (name, x, y, hspd, vspd, kxamt, sd, sitting): SEND_UDP_POS
}  // namespace game
