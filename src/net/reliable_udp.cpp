// Reliable UDP: datagrams with a checksum and a sequence number, resent until
// the peer acknowledges them; received ones verified, filtered for duplicates
// and acknowledged in lists that are themselves sent reliably.
//
// Datagram: u32 CRC-32 of the bytes after it, u32 type (0 plain, 1 reliable
// data, 2 acknowledgement list), u32 sequence, then the payload or the list.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "data/hash.h"
#include "net_internal.h"
#include "platform/timing.h"

namespace {

constexpr uint64_t kAckIntervalUs = 1000000;
constexpr uint64_t kResendIntervalUs = 3000000;
constexpr int32_t kRingSize = 255;
constexpr int32_t kRelyHeaderSize = 12;
constexpr int32_t kPlainHeaderSize = 8;

enum RelyType : uint8_t { RELY_PLAIN = 0, RELY_DATA = 1, RELY_ACKS = 2 };

struct RelyPeer {
  std::string address;
  int32_t port = 0;
  int32_t socketId = -1;
  uint32_t ring[kRingSize] = {};
  uint8_t tail = 0;
  uint8_t head = 0;
  uint64_t lastAck = 0;
};

struct RelyPending {
  uint32_t sequence = 0;
  std::vector<uint8_t> datagram;
  std::string address;
  int32_t port = 0;
  int32_t socketId = -1;
  uint64_t sendTime = 0;
};

uint32_t g_sequence = 1;
std::deque<RelyPeer> g_peers;       // creation order
std::deque<RelyPending> g_pending;  // oldest send first

// Every datagram leaves unframed through the slot's own socket.
int32_t SendRaw(int32_t socketId, const std::string& host, int32_t port, const std::vector<uint8_t>& datagram) {
  const SocketSlot* slot = Network_Slot(socketId);
  if (slot == nullptr || !slot->inUse || slot->socket == nullptr) return -1;
  return slot->socket->SendTo(host.c_str(), port, datagram.data(), int32_t(datagram.size()), false);
}

std::vector<uint8_t> MakeDatagram(RelyType type, uint32_t sequence, const uint8_t* body, size_t n) {
  std::vector<uint8_t> d(kRelyHeaderSize + n);
  WriteU32(d.data() + 4, type);
  WriteU32(d.data() + 8, sequence);
  if (n > 0) std::memcpy(d.data() + kRelyHeaderSize, body, n);
  WriteU32(d.data(), CRC32_Compute(d.data() + 4, d.size() - 4));
  return d;
}

// Sends a new reliable datagram and keeps it until acknowledged.
int32_t SendAndKeep(int32_t socketId, const std::string& host, int32_t port, RelyType type, const uint8_t* body,
                    size_t n) {
  const uint32_t sequence = g_sequence++;
  RelyPending pending{sequence, MakeDatagram(type, sequence, body, n), host, port, socketId, Timing_Time()};
  const int32_t r = SendRaw(socketId, host, port, pending.datagram);
  g_pending.push_back(std::move(pending));
  return r;
}

RelyPeer* FindPeer(int32_t socketId, const std::string& address, int32_t port) {
  for (RelyPeer& peer : g_peers) {
    if (peer.socketId == socketId && peer.port == port && peer.address == address) return &peer;
  }
  return nullptr;
}

void FlushPeer(RelyPeer& peer) {
  const int32_t count = peer.head >= peer.tail ? peer.head - peer.tail : peer.head + kRingSize - peer.tail;
  if (count == 0) return;
  std::vector<uint8_t> list(size_t(count) * 4);
  for (int32_t i = 0; i < count; ++i) WriteU32(list.data() + i * 4, peer.ring[(peer.tail + i) % kRingSize]);
  SendAndKeep(peer.socketId, peer.address, peer.port, RELY_ACKS, list.data(), list.size());
  peer.tail = peer.head;
  peer.lastAck = Timing_Time();
}

// False for a duplicate, which is neither delivered nor acknowledged again.
bool Record(int32_t socketId, const std::string& address, int32_t port, uint32_t sequence) {
  RelyPeer* peer = FindPeer(socketId, address, port);
  if (peer != nullptr) {
    for (uint32_t seen : peer->ring) {
      if (seen == sequence) {
        DebugConsole()->Output("Already received packet %u from %s:%d\n", sequence, address.c_str(), port);
        return false;
      }
    }
  } else {
    g_peers.push_back(RelyPeer{});
    peer = &g_peers.back();
    peer->address = address;
    peer->port = port;
    peer->socketId = socketId;
    peer->lastAck = Timing_Time();
  }
  peer->ring[peer->head] = sequence;
  peer->head = uint8_t((peer->head + 1) % kRingSize);
  // The ring holds at most 254 pending acknowledgements: send them now.
  if ((peer->head + 1) % kRingSize == peer->tail) FlushPeer(*peer);
  return true;
}

void Acknowledge(uint32_t sequence) {
  for (auto it = g_pending.begin(); it != g_pending.end(); ++it) {
    if (it->sequence == sequence) {
      g_pending.erase(it);
      return;
    }
  }
}

}  // namespace

int32_t Rely_SendReliable(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int32_t n) {
  const int32_t r = SendAndKeep(socketId, host, port, RELY_DATA, bytes, size_t(n));
  if (r < 0) return r;
  return r <= kRelyHeaderSize ? -4 : r - kRelyHeaderSize;
}

int32_t Rely_Filter(int32_t socketId, const uint8_t* bytes, int32_t n, const std::string& address, int32_t port) {
  if (n < kPlainHeaderSize || CRC32_Compute(bytes + 4, size_t(n) - 4) != ReadU32(bytes)) {
    DebugConsole()->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address.c_str(),
                           port);
    return -1;
  }
  const uint8_t type = bytes[4];
  if (type == RELY_PLAIN) return kPlainHeaderSize;
  if ((type == RELY_DATA || type == RELY_ACKS) && n >= kRelyHeaderSize) {
    const uint32_t sequence = ReadU32(bytes + 8);
    if (!Record(socketId, address, port, sequence)) return -1;
    if (type == RELY_DATA) return kRelyHeaderSize;
    // Acknowledgements match the records by sequence alone, whatever peer
    // they were sent to.
    for (int32_t at = kRelyHeaderSize; at + 4 <= n; at += 4) Acknowledge(ReadU32(bytes + at));
    return -1;
  }
  DebugConsole()->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address.c_str(), port);
  return -1;
}

void Rely_Service() {
  const uint64_t now = Timing_Time();
  for (RelyPeer& peer : g_peers) {
    if (now - peer.lastAck > kAckIntervalUs) FlushPeer(peer);
  }
  while (!g_pending.empty() && now - g_pending.front().sendTime > kResendIntervalUs) {
    RelyPending record = std::move(g_pending.front());
    g_pending.pop_front();
    // A failed send or a socket that is gone gives the datagram up.
    if (SendRaw(record.socketId, record.address, record.port, record.datagram) < 0) continue;
    record.sendTime = now;
    g_pending.push_back(std::move(record));
  }
}

void Rely_Reset() {
  g_peers.clear();
  g_pending.clear();
  g_sequence = 1;
}
