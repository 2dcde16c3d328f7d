// Which networking events carry the game server's data. The server is
// untrusted, and nobody else is heard at all: data counts only when it
// arrives on the game's TCP connection (the global `client`), or on one of
// the game's UDP sockets (`clientudp`, `udp1`, `udp2`) from the server's
// address, which the connection's own data events tell (and the global
// `server_address` keeps).
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {
// The keys of the networking event's map (async_load) the client reads.
inline constinit MapKey kNetworkSocketKey{"id"};
inline constinit MapKey kNetworkTypeKey{"type"};
inline constinit MapKey kNetworkPortKey{"port"};
inline constinit MapKey kNetworkAddressKey{"ip"};
inline constinit MapKey kNetworkBufferKey{"buffer"};
inline constinit MapKey kNetworkSizeKey{"size"};

// (the socket of a data event and the address it came from, as its map's
// "id" and "ip" give them) -> whether its data came from the game server.
bool from_game_server(const Value& socket, const Value& address);
}  // namespace game
