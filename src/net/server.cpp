// Socket servers: a listening socket that accepts clients (TCP) or receives
// datagrams from any sender (UDP), the server half of the handshake, and the
// per-frame service.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

#include "core/diagnostics.h"
#include "net_internal.h"
#include "platform/timing.h"

namespace {

// A set of handles as select once took it: the listening socket and up to
// 1023 clients.
constexpr size_t kMaxHandles = 1024;
constexpr int32_t kServerBufferSize = 65536;
// As many waiting connects as the system allows: a burst of clients is taken
// whole by the next poll rather than refused and retried a second later.
constexpr int32_t kListenBacklog = SOMAXCONN;

bool Contains(const std::vector<int>& sorted, int handle) {
  return std::binary_search(sorted.begin(), sorted.end(), handle);
}

}  // namespace

NetServer::NetServer(bool raw_) : buffer(kServerBufferSize), raw(raw_) {}

NetServer::~NetServer() {
  delete listening;
  listening = nullptr;
}

int32_t NetServer::Init(int32_t kind_, int32_t port, int32_t maxClients_, bool debugger, const char* bindAddress) {
  maxClients = maxClients_;
  kind = kind_;
  if (kind != SOCKET_TCP && kind != SOCKET_UDP && kind != SOCKET_KIND3 && kind != SOCKET_KIND4) return -1;
  listening = new NetSocket(kind);
  listening->debugger = debugger;
  listening->Init();
  if (listening->handle < 0) {
    DebugConsole()->Output("Error: Can't open main server socket\n");
    delete listening;
    listening = nullptr;
    return -1;
  }
  if (int32_t r = listening->Bind(port, bindAddress); r != 0) {
    DebugConsole()->Output("cannot bind port ");
    delete listening;
    listening = nullptr;
    return r;
  }
  if (!Kind_IsDatagram(kind)) {
    if (int32_t r = listening->Listen(kListenBacklog); r != 0) {
      DebugConsole()->Output("cannot listen on selected port");
      delete listening;
      listening = nullptr;
      return r;
    }
  }
  listening->port = port;
  clients.clear();
  return 0;
}

void NetServer::SetId(int32_t id_) {
  id = id_;
  if (listening != nullptr) listening->id = id_;
}

void NetServer::CollectHandles(std::vector<int>& out) const {
  if (listening == nullptr || listening->handle < 0) return;
  out.push_back(listening->handle);
  for (const NetSocket* client : clients) {
    if (client->handle >= 0) out.push_back(client->handle);
  }
}

void NetServer::Poll(const std::vector<int>& readable) {
  if (listening == nullptr || listening->handle < 0) return;
  if (kind == SOCKET_TCP || kind == SOCKET_KIND3) {
    PollStream(readable);
  } else if (Contains(readable, listening->handle)) {
    PollDatagrams();
  }
}

bool NetServer::RemoveClient(NetSocket* socket) {
  const auto it = std::find(clients.begin(), clients.end(), socket);
  if (it == clients.end()) return false;
  clients.erase(it);
  --clientCount;
  return true;
}

// ---------------------------------------------------------------------------
// TCP

void NetServer::PollStream(const std::vector<int>& readable) {
  if (Contains(readable, listening->handle)) Accept();
  // Events may destroy this server or any client: walk a copy, and only
  // touch clients that are still ours.
  const std::vector<NetSocket*> polled = clients;
  const uint64_t now = Timing_Time();
  for (NetSocket* client : polled) {
    if (listening == nullptr || listening->handle < 0) return;
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) continue;
    if (client->handle < 0) continue;
    if (!Contains(readable, client->handle)) {
      if (!client->MessageStalled(now)) continue;
      DebugConsole()->Output("Client(%d) %s sent no more of its message for %d s; connection closed\n", client->id,
                             client->address.c_str(), int(kMessageStallUs / 1000000));
      DropClient(client);
      continue;
    }
    if (client->ReceiveStream(this)) continue;
    if (client->handle < 0 || std::find(clients.begin(), clients.end(), client) == clients.end()) continue;
    DebugConsole()->Output("Client(%d) Disconnected: %s\n", client->id, client->address.c_str());
    DropClient(client);
  }
}

void NetServer::Accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int handle =
        accept4(listening->handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Network_LogSocketError(errno);
      return;
    }
    const int on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto* client = new NetSocket(kind, handle);
    client->ReadPeerAddress();
    const bool room = clientCount < maxClients && clients.size() + 1 < kMaxHandles;
    // A debugger's client takes no table slot: the game never sees it.
    const bool debugger = listening->debugger;
    int32_t slot = -1;
    if (room && !debugger) slot = Network_AllocSocket();
    if (!room || (slot < 0 && !debugger)) {
      DebugConsole()->Output("Client Refused: %s\n", client->address.c_str());
      if (send(handle, kRefusal, kRefusalSize, MSG_NOSIGNAL) != kRefusalSize) DebugConsole()->Output("send error");
      delete client;
      continue;
    }
    if (debugger) {
      client->debugger = true;
    } else {
      SocketSlot* s = Network_Slot(slot);
      s->accepted = true;
      s->socket = client;
    }
    client->id = slot;
    ++clientCount;
    clients.push_back(client);
    DebugConsole()->Output("Client(%d) Connected: %s\n", slot, client->address.c_str());
    client->port = listening->port;
    if (!raw) {
      client->state = STATE_AWAITING_ANSWER;
      if (send(handle, kGreeting, kGreetingSize, MSG_NOSIGNAL) != kGreetingSize) {
        DebugConsole()->Output("send error");
        RemoveClient(client);
        if (debugger) DebugServer_ClientGone(client);
        else Network_FreeSocketOf(client);
      }
    } else {
      client->state = STATE_CONNECTED;
      Network_PostConnectEvent(1, id, slot, client->port, client->otherPort, client->address);
      if (listening == nullptr || listening->handle < 0) return;  // destroyed by the event
    }
  }
}

void NetServer::DropClient(NetSocket* client) {
  const int32_t port = client->port;
  const int32_t otherPort = client->otherPort;
  const std::string address = client->address;
  const int32_t socketId = client->id;
  const int32_t oldState = client->state;
  RemoveClient(client);
  client->Close();
  client->state = STATE_CLOSED;
  if (client->debugger) {
    DebugServer_ClientGone(client);
    return;
  }
  Network_FreeSocketOf(client);
  if (oldState > STATE_AWAITING_ANSWER) Network_PostConnectEvent(2, id, socketId, port, otherPort, address);
}

void NetServer::OnMessage(NetSocket* client, const uint8_t* bytes, int32_t n) {
  if (client->state == STATE_AWAITING_ANSWER) {
    if (n >= int32_t(kAnswerSize) && ReadU32(bytes) == kAnswerWordA && ReadU32(bytes + 4) == kAnswerWordB &&
        ReadU32(bytes + 8) == kAnswerSize) {
      uint8_t confirmation[kConfirmSize];
      WriteU32(confirmation, kConfirmWordC);
      WriteU32(confirmation + 4, kConfirmWordD);
      WriteU32(confirmation + 8, kConfirmSize);
      client->Send(confirmation, int32_t(kConfirmSize));
      client->state = STATE_CONNECTED;
      if (client->debugger) {
        DebugServer_ClientAnswered(client);
        return;
      }
      Network_PostConnectEvent(1, id, client->id, client->port, client->otherPort, client->address);
    } else {
      DebugConsole()->Output("ERROR: login failed\n");
      RemoveClient(client);
      if (client->debugger) DebugServer_ClientGone(client);
      else Network_FreeSocketOf(client);
    }
    return;
  }
  if (client->debugger) {
    DebugServer_ClientMessage(client, bytes, n);
    return;
  }
  if (client->state != STATE_CONNECTED && !Kind_IsDatagram(kind)) return;
  client->Deliver(bytes, n);
}

// ---------------------------------------------------------------------------
// UDP

void NetServer::PollDatagrams() {
  while (listening != nullptr && listening->handle >= 0) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n =
        recvfrom(listening->handle, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) return;
    listening->address = Network_AddressText(from.sin_addr);
    listening->port = ntohs(from.sin_port);
    listening->otherPort = listening->port;
    OnMessage(listening, buffer.data(), int32_t(n));
  }
}
