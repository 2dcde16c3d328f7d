#include "client/server_connection.h"

#include "systems/builtins.h"
#include "systems/vars.h"
#include "world/unit_world.h"

namespace game {

GAME_VARS(client, clientudp, udp1, udp2, server_address);

bool from_game_server(const Value& socket, const Value& address) {
  if (!socket.IsNumber()) return false;
  if (socket == global[client]) {
    global[server_address] = address;
    return true;
  }
  const bool gameUdp = socket == global[clientudp] || socket == global[udp1] || socket == global[udp2];
  return gameUdp && address.IsString() && address == global[server_address];
}

}  // namespace game
