#include "login/game_server_link.h"

#include <string>

#include "client/requests.h"
#include "client/settings.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(client, sec_cn, info, server_unreached);

namespace {

// The runner's setting of how long a connect may take, in milliseconds.
constexpr int kConnectTimeoutSetting = 0;
// A connect is made while the screen waits: an address that does not answer
// holds it this long at most (the greeting has its own 5 seconds).
constexpr int kConnectTimeoutMs = 5000;

void SayUnreached(const std::string& host, int port) {
  global[server_unreached] = 1;
  of(obj_welcome_control)[info] = "Cannot reach the game server at " + host + ":" + std::to_string(port) + ".";
}

struct Server {
  std::string host;
  int port = 0;
};

Server ChosenServer() {
  const Endpoints endpoints = ReadEndpoints();
  const std::string& developer = endpoints.developer_machine;
  // The developer machine's name is set only where one is (COMPUTERNAME is
  // usually unset here).
  if (!developer.empty() && base64_decode(global[sec_cn]) == Value(developer)) {
    return {endpoints.developer_server, endpoints.server_port};
  }
  if (is_commandline("skip_dns")) return {endpoints.server_address, endpoints.server_port};
  return {endpoints.server_host, endpoints.server_port};
}

}  // namespace

bool ConnectToGameServer() {
  const Server server = ChosenServer();
  network_set_config(kConnectTimeoutSetting, kConnectTimeoutMs);
  Outgoing::TakeSendFailure();  // what failed before belongs to the old connection
  if (network_connect(global[client], server.host, server.port) < 0) {
    SayUnreached(server.host, server.port);
    return false;
  }
  global[server_unreached] = 0;
  return true;
}

bool GameServerReachable() {
  if (global[server_unreached]) {
    of(obj_welcome_control)[info] = "";
  } else if (!Outgoing::ConnectionClosed()) {
    return true;
  }
  return ConnectToGameServer();
}

void CheckRequestWentOut() {
  if (!Outgoing::TakeSendFailure()) return;
  const Server server = ChosenServer();
  SayUnreached(server.host, server.port);
}

}  // namespace game
