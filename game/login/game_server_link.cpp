#include "login/game_server_link.h"

#include <string>
#include <utility>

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

// The request awaiting the server's answer, and what became of it.
struct Awaited {
  LoginRequest request = LoginRequest::kNone;
  bool sentThisFrame = false;  // its connection is looked at from the next frame on
  bool sentAgain = false;
  bool writeFailed = false;
};
constinit Awaited g_awaited;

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

bool Connect() {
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

void SayChosenServerUnreached() {
  const Server server = ChosenServer();
  SayUnreached(server.host, server.port);
}

void GiveUpTheAwaited() {
  if (g_awaited.writeFailed) SayChosenServerUnreached();
  g_awaited = {};
}

}  // namespace

bool ConnectToGameServer() {
  g_awaited = {};
  return Connect();
}

bool GameServerReachable() {
  if (global[server_unreached]) {
    of(obj_welcome_control)[info] = "";
  } else if (!Outgoing::ConnectionClosed()) {
    return true;
  }
  return ConnectToGameServer();
}

void RequestWentOut(LoginRequest request) { g_awaited = {.request = request, .sentThisFrame = true}; }

void RequestAnswered() { g_awaited = {}; }

LoginRequest RequestToSendAgain() {
  if (g_awaited.request == LoginRequest::kNone) return LoginRequest::kNone;
  // Every send of the screen goes on the one connection: a failed one is
  // its loss.
  if (Outgoing::TakeSendFailure()) g_awaited.writeFailed = true;
  // Until the poll has read the connection, a connection the server
  // reset may still be open here, and cannot be made again.
  if (std::exchange(g_awaited.sentThisFrame, false)) return LoginRequest::kNone;
  if (!Outgoing::ConnectionClosed()) {
    if (g_awaited.writeFailed) GiveUpTheAwaited();
    return LoginRequest::kNone;
  }
  if (g_awaited.sentAgain) {
    GiveUpTheAwaited();
    return LoginRequest::kNone;
  }
  if (!Connect()) {  // said by the connect
    g_awaited = {};
    return LoginRequest::kNone;
  }
  g_awaited = {.request = g_awaited.request, .sentThisFrame = true, .sentAgain = true};
  return g_awaited.request;
}

}  // namespace game
