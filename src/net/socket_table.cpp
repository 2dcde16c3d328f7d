// The socket table behind the ids the game holds, its tear-down, and the
// per-frame network poll.
#include <poll.h>

#include <algorithm>

#include "core/diagnostics.h"
#include "net/net.h"
#include "net_internal.h"

namespace {

SocketSlot g_slots[kSocketTableSize];
int32_t g_connectTimeoutMs = 50000;
bool g_nonBlocking = false;
bool g_debugDump = false;

// While a poll runs (the frame's, or a blocking handshake's serving of the
// servers, which may run inside it), events may destroy sockets and servers
// whose code is still on the stack: their handles close at once, the objects
// go here and are deleted when the frame's poll ends.
int32_t g_polling = 0;
std::vector<NetSocket*> g_deadSockets;
std::vector<NetServer*> g_deadServers;

void DisposeSocket(NetSocket* socket) {
  socket->Close();
  if (g_polling > 0) {
    g_deadSockets.push_back(socket);
  } else {
    delete socket;
  }
}

void DisposeServer(NetServer* server) {
  if (server->listening != nullptr) {
    DisposeSocket(server->listening);
    server->listening = nullptr;
  }
  if (g_polling > 0) {
    g_deadServers.push_back(server);
  } else {
    delete server;
  }
}

void BuryTheDead() {
  for (NetSocket* s : g_deadSockets) delete s;
  for (NetServer* s : g_deadServers) delete s;
  g_deadSockets.clear();
  g_deadServers.clear();
}

// A table socket the poll reads itself (accepted clients are their
// server's; Bluetooth sockets are never read).
bool ReadByPoll(const SocketSlot& slot) {
  const NetSocket* s = slot.socket;
  return !slot.accepted && s->handle >= 0 && s->kind != SOCKET_BLUETOOTH && !s->connecting && !s->handshaking;
}

}  // namespace

SocketSlot* Network_Slot(int32_t id) { return id >= 0 && id < kSocketTableSize ? &g_slots[id] : nullptr; }

NetSocket* Network_SocketOf(int32_t id) {
  const SocketSlot* slot = Network_Slot(id);
  if (slot == nullptr || !slot->inUse) return nullptr;
  if (slot->socket != nullptr) return slot->socket;
  return slot->server != nullptr ? slot->server->listening : nullptr;
}

int32_t Network_AllocSocket() {
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    SocketSlot& slot = g_slots[i];
    if (slot.inUse) continue;
    slot = SocketSlot{};
    slot.inUse = true;
    return i;
  }
  return -1;
}

int32_t Network_FreeSocketOf(NetSocket* socket) {
  for (int32_t i = 0; i < kSocketTableSize; ++i) {
    SocketSlot& slot = g_slots[i];
    if (!slot.inUse || slot.socket != socket) continue;
    slot.inUse = false;
    slot.accepted = false;
    if (slot.socket != nullptr) DisposeSocket(slot.socket);
    if (slot.server != nullptr) DisposeServer(slot.server);
    slot.socket = nullptr;
    slot.server = nullptr;
    return i;
  }
  // Not in the table (a client refused its slot): still ours to end.
  DisposeSocket(socket);
  return -1;
}

void Network_Destroy(int32_t id) {
  SocketSlot* slot = Network_Slot(id);
  if (slot == nullptr || !slot->inUse) return;
  slot->inUse = false;
  slot->accepted = false;
  if (slot->server != nullptr) {
    // Its clients stay in their slots as ordinary sockets.
    for (SocketSlot& other : g_slots) {
      if (other.accepted && other.socket != nullptr && slot->server->RemoveClient(other.socket)) other.accepted = false;
    }
    DisposeServer(slot->server);
  }
  if (slot->socket != nullptr) {
    for (SocketSlot& other : g_slots) {
      if (other.inUse && other.server != nullptr) other.server->RemoveClient(slot->socket);
    }
    slot->socket->state = STATE_CLOSED;
    DisposeSocket(slot->socket);
  }
  slot->socket = nullptr;
  slot->server = nullptr;
}

void Network_ClearTable() {
  for (int32_t i = 0; i < kSocketTableSize; ++i) Network_Destroy(i);
  for (SocketSlot& slot : g_slots) slot = SocketSlot{};
}

void Network_Shutdown() {
  Network_ClearTable();
  Rely_Reset();
  BuryTheDead();
}

int32_t& Network_ConnectTimeoutMs() { return g_connectTimeoutMs; }
bool& Network_NonBlocking() { return g_nonBlocking; }
bool Network_DebugDump() { return g_debugDump; }
void Network_SetDebugDump(bool on) { g_debugDump = on; }

// ---------------------------------------------------------------------------
// The poll

namespace {

// The handles of one poll and what it found ready.
struct PolledHandles {
  std::vector<pollfd> fds;
  std::vector<int> handles;
  std::vector<int> readable;
  std::vector<int> writable;
  bool Readable(int h) const { return std::binary_search(readable.begin(), readable.end(), h); }
  bool Writable(int h) const { return std::binary_search(writable.begin(), writable.end(), h); }
};

// One poll with no wait over the servers' handles and, unless `serversOnly`,
// the table sockets the poll reads; false when the poll failed.
bool PollTable(PolledHandles& p, bool serversOnly) {
  p.fds.clear();
  p.readable.clear();
  p.writable.clear();
  for (const SocketSlot& slot : g_slots) {
    if (!slot.inUse) continue;
    if (slot.server != nullptr) {
      p.handles.clear();
      slot.server->CollectHandles(p.handles);
      for (int h : p.handles) p.fds.push_back({h, POLLIN, 0});
    } else if (!serversOnly && slot.socket != nullptr && slot.socket->handle >= 0 && !slot.accepted) {
      const NetSocket* s = slot.socket;
      p.fds.push_back({s->handle, short(s->connecting ? POLLOUT : POLLIN), 0});
    }
  }
  if (!p.fds.empty() && poll(p.fds.data(), p.fds.size(), 0) < 0) return false;
  for (const pollfd& fd : p.fds) {
    // A hang-up or an error reads as input: the read finds the end or the error.
    if (fd.revents & (POLLIN | POLLHUP | POLLERR)) p.readable.push_back(fd.fd);
    if (fd.revents & (POLLOUT | POLLHUP | POLLERR)) p.writable.push_back(fd.fd);
  }
  std::sort(p.readable.begin(), p.readable.end());
  std::sort(p.writable.begin(), p.writable.end());
  return true;
}

}  // namespace

void Network_Poll() {
  // The lists keep their memory from frame to frame.
  static PolledHandles polled;
  if (!PollTable(polled, false)) return;
  ++g_polling;
  for (int32_t id = 0; id < kSocketTableSize; ++id) {
    SocketSlot& slot = g_slots[id];
    if (!slot.inUse) continue;
    if (slot.server != nullptr) {
      slot.server->Poll(polled.readable);
      continue;
    }
    NetSocket* s = slot.socket;
    if (s == nullptr) continue;
    const int handle = s->handle;
    if (handle >= 0) s->PollConnect(polled.Writable(handle));
    // The handle the poll looked at must still be this socket's.
    if (!slot.inUse || slot.socket != s || s->handle != handle || handle < 0) continue;
    if (!ReadByPoll(slot) || !polled.Readable(handle)) continue;
    if (Kind_IsDatagram(s->kind)) {
      s->ReceiveDatagrams();
    } else if (!s->ReceiveStream(nullptr) && s->handle >= 0) {
      // The peer closed the connection (or broke the framing). A client
      // socket gets no event for it; it is closed so the poll stops reading.
      DebugConsole()->Output("Connection to %s:%d closed\n", s->address.c_str(), s->port);
      s->Close();
      s->state = STATE_CLOSED;
    }
  }
  Rely_Service();
  if (--g_polling == 0) BuryTheDead();
}

void Network_ServeServers() {
  PolledHandles polled;
  if (!PollTable(polled, true)) return;
  ++g_polling;
  for (SocketSlot& slot : g_slots) {
    if (slot.inUse && slot.server != nullptr) slot.server->Poll(polled.readable);
  }
  --g_polling;
}
