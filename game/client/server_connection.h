// Which networking events carry the game server's data. The server is
// untrusted, and nobody else is heard at all: data counts only when it
// arrives on the game's TCP connection (the global `client`), or on one of
// the game's UDP sockets (`clientudp`, `udp1`, `udp2`) from the server's
// address, which the connection's own data events tell (and the global
// `server_address` keeps).
#pragma once

#include "core/game_api.h"

namespace game {
// (the map of a data event) -> whether its data came from the game server.
bool from_game_server(const Value& map);
}  // namespace game
