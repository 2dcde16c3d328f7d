// The remote debugger's server over the socket server of the networking
// area, with the access check the runner adds before the first request.
#include "net/debug_server.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "net_internal.h"

namespace {

struct Link {
  NetServer* server = nullptr;
  DebugServerSettings settings;
  DebugServerHandlers handlers;
  NetSocket* client = nullptr;  // the debugger between the handshake and its end
  bool authenticated = false;
  bool dropping = false;
  std::vector<NetSocket*> gone;  // clients to delete once the poll is done
};
Link g_link;

// Compares without stopping at the first difference, so the time taken
// tells nothing of the token.
bool SameSecret(const uint8_t* given, size_t n, const std::string& token) {
  uint8_t difference = n == token.size() ? 0 : 1;
  for (size_t i = 0; i < token.size(); ++i) difference |= uint8_t(token[i] ^ (i < n ? given[i] : 0));
  return difference == 0;
}

void EndClient(NetSocket* client) {
  if (client == nullptr) return;
  if (g_link.server != nullptr) g_link.server->RemoveClient(client);
  client->Close();
  DebugServer_ClientGone(client);
}

}  // namespace

void DebugServer_ClientAnswered(NetSocket* client) {
  g_link.client = client;
  g_link.authenticated = false;
  g_link.dropping = false;
  client->maxMessage = g_link.settings.maxRequest;
}

void DebugServer_ClientMessage(NetSocket* client, const uint8_t* bytes, int32_t n) {
  if (client != g_link.client || g_link.dropping) return;
  if (!g_link.authenticated) {
    const bool framed = n >= int32_t(kFrameHeaderSize) && std::memcmp(bytes, kFramePrefix, 8) == 0;
    if (!framed || !SameSecret(bytes + kFrameHeaderSize, size_t(n) - kFrameHeaderSize, g_link.settings.token)) {
      DebugConsole()->Output("Debugger from %s refused: it did not present the token\n", client->address.c_str());
      g_link.dropping = true;
      return;
    }
    g_link.authenticated = true;
    DebugConsole()->Output("Debugger connected\n");
    if (g_link.handlers.connected != nullptr) g_link.handlers.connected();
    return;
  }
  if (g_link.handlers.request != nullptr) g_link.handlers.request(bytes, n);
}

void DebugServer_ClientGone(NetSocket* client) {
  if (client == g_link.client) {
    const bool wasConnected = g_link.authenticated;
    g_link.client = nullptr;
    g_link.authenticated = false;
    g_link.dropping = false;
    if (wasConnected) {
      DebugConsole()->Output("Debugger disconnected\n");
      if (g_link.handlers.disconnected != nullptr) g_link.handlers.disconnected();
    }
  }
  client->Close();
  if (std::find(g_link.gone.begin(), g_link.gone.end(), client) == g_link.gone.end()) g_link.gone.push_back(client);
}

bool DebugServer_Start(const DebugServerSettings& settings, const DebugServerHandlers& handlers) {
  DebugServer_Stop();
  if (settings.token.empty()) {
    DebugConsole()->Output("Debugger server not started: no access token\n");
    return false;
  }
  auto* server = new NetServer(false);
  // One debugger at a time: a second connection is refused ("KD:BYE").
  if (server->Init(SOCKET_TCP, settings.port, 1, true, settings.address.c_str()) != 0) {
    DebugConsole()->Output("Debugger server not started: cannot listen on %s:%d\n", settings.address.c_str(),
                           settings.port);
    delete server;
    return false;
  }
  g_link.server = server;
  g_link.settings = settings;
  g_link.handlers = handlers;
  DebugConsole()->Output("Debugger server listening on %s:%d\n", settings.address.c_str(), settings.port);
  return true;
}

bool DebugServer_Running() { return g_link.server != nullptr; }

void DebugServer_Poll() {
  NetServer* server = g_link.server;
  if (server == nullptr) return;
  std::vector<int> handles;
  server->CollectHandles(handles);
  std::vector<pollfd> fds;
  for (int h : handles) fds.push_back({h, POLLIN, 0});
  std::vector<int> readable;
  if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0) {
    for (const pollfd& p : fds) {
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) readable.push_back(p.fd);
    }
    std::sort(readable.begin(), readable.end());
    server->Poll(readable);
  }
  if (g_link.dropping && g_link.client != nullptr) EndClient(g_link.client);
  if (g_link.client != nullptr && !g_link.client->Flush()) {
    DebugConsole()->Output("Debugger link: send failed; link closed\n");
    EndClient(g_link.client);
  }
  for (NetSocket* s : g_link.gone) delete s;
  g_link.gone.clear();
}

bool DebugServer_Send(const uint8_t* bytes, int32_t n) {
  if (g_link.client == nullptr || !g_link.authenticated || g_link.dropping) return false;
  return g_link.client->Send(bytes, n) == n;
}

void DebugServer_Drop(const char* reason) {
  if (g_link.client == nullptr || g_link.dropping) return;
  DebugConsole()->Output("Debugger link closed: %s\n", reason);
  g_link.dropping = true;
}

void DebugServer_Stop() {
  if (g_link.server == nullptr) return;
  const std::vector<NetSocket*> clients = g_link.server->clients;
  for (NetSocket* client : clients) EndClient(client);
  for (NetSocket* s : g_link.gone) delete s;
  g_link.gone.clear();
  delete g_link.server;
  g_link.server = nullptr;
  g_link.client = nullptr;
  g_link.authenticated = false;
  g_link.dropping = false;
}
