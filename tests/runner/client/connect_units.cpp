// Test units for the blocking connect, written as the game's own are: they
// reach the runner only through core/game_api.h and world/unit_world.h. The
// connects run with non-blocking mode off, as at start; each prints its
// result and how long it took, and every networking event is printed too.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Var async_load{"async_load"};
game::Builtin network_create_socket{"network_create_socket"};
game::Builtin network_connect{"network_connect"};
game::Builtin network_connect_raw{"network_connect_raw"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin game_end{"game_end"};

int PortOf(const char* variable) {
  const char* port = std::getenv(variable);
  return port != nullptr ? std::atoi(port) : 0;
}

void TimedConnect(const char* what, game::Builtin& builtin, int port) {
  const auto start = std::chrono::steady_clock::now();
  const game::Value result = builtin(network_create_socket(0), "127.0.0.1", port);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("dial %s %d %lld\n", what, result.Int(), static_cast<long long>(ms));
}
}  // namespace

// $VESK_TEST_PEER_PORT: a server that answers the handshake;
// $VESK_TEST_CLOSED_PORT: a port where nothing listens.
GAME_EVENT(obj_dialer, Create, 0) {
  TimedConnect("server", network_connect, PortOf("VESK_TEST_PEER_PORT"));
  TimedConnect("closed", network_connect, PortOf("VESK_TEST_CLOSED_PORT"));
  TimedConnect("closed raw", network_connect_raw, PortOf("VESK_TEST_CLOSED_PORT"));
}
GAME_EVENT(obj_dialer, Other, 68) {
  std::printf("dial event %d\n", ds_map_find_value(game::Get(async_load, self).Int(), "type").Int());
}
GAME_EVENT(obj_dialer, Step, 0) { game_end(); }
