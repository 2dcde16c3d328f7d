// The runner's protocol on a TCP stream: cutting the stream back into
// messages behind their 12-byte headers, delivering each message to the game,
// and the client half of the connect handshake.
#include <errno.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "net_internal.h"
#include "platform/timing.h"

namespace {

// The first eight bytes of the debugger's header, as they stand on the wire.
constexpr uint8_t kDebuggerPrefix[8] = {0xDE, 0xC0, 0x11, 0xBE, 44, 0, 0, 0};

// Fewer than eight bytes that may still become a header: wait for the rest
// rather than take them for an unframed message.
bool CouldBeHeaderStart(const uint8_t* p, size_t n) {
  return n < 8 && (std::memcmp(p, kFramePrefix, n) == 0 || std::memcmp(p, kDebuggerPrefix, n) == 0);
}

enum class Cut { Message, NeedMore, Unframed, TooLarge };

// What the bytes at the front of the stream hold. For a message, `total` is
// its length with the header.
Cut CutMessage(const uint8_t* p, size_t n, uint32_t limit, uint64_t* total) {
  if (CouldBeHeaderStart(p, n)) return Cut::NeedMore;
  if (std::memcmp(p, kFramePrefix, 8) == 0) {
    if (n < kFrameHeaderSize) return Cut::NeedMore;
    const uint32_t length = ReadU32(p + 8);
    if (length > limit) return Cut::TooLarge;
    *total = uint64_t(length) + kFrameHeaderSize;
  } else if (std::memcmp(p, kDebuggerPrefix, 8) == 0) {
    if (n < kFrameHeaderSize) return Cut::NeedMore;
    const uint32_t length = ReadU32(p + 8);
    if (length > limit) return Cut::TooLarge;
    if (length < kFrameHeaderSize) return Cut::Unframed;
    *total = length;
  } else {
    return Cut::Unframed;
  }
  return n >= *total ? Cut::Message : Cut::NeedMore;
}

// Taken from the messages' budget by every socket together, and how many
// sockets hold some of it.
uint64_t g_heldForMessages = 0;
uint64_t g_messageHolders = 0;

}  // namespace

void NetSocket::HandOn(NetServer* server, const uint8_t* bytes, int32_t n) {
  if (server != nullptr) {
    server->OnMessage(this, bytes, n);
  } else {
    Deliver(bytes, n);
  }
}

// ---------------------------------------------------------------------------
// Memory of messages under way

NetworkBudget& Network_Budget() {
  static NetworkBudget budget;
  return budget;
}

uint64_t Network_HeldForMessages() { return g_heldForMessages; }

// A connection takes at most a fair share of the budget, its part when the
// connections holding some and one more share it, and only while that one
// more share stays free: peers that declare large messages and stall can
// hold back the next connection's message only until they are closed for it
// (kMessageStallUs), never take the whole budget.
bool NetSocket::ReserveMessage(uint64_t size) {
  if (size <= kCreatedReceiveSize || size <= reservedForMessage) return true;
  const uint64_t more = size - reservedForMessage;
  const uint64_t holders = g_messageHolders + (reservedForMessage == 0 ? 1 : 0);
  const uint64_t budget = Network_Budget().messages;
  const uint64_t share = budget / (holders + 1);
  if (size > share || g_heldForMessages + more + share > budget) return false;
  g_heldForMessages += more;
  if (reservedForMessage == 0) ++g_messageHolders;
  reservedForMessage = size;
  return true;
}

void NetSocket::ReleaseMessage() {
  if (reservedForMessage != 0) --g_messageHolders;
  g_heldForMessages -= reservedForMessage;
  reservedForMessage = 0;
}

bool NetSocket::MessageStalled(uint64_t now) const {
  return handle >= 0 && received > 0 && now - lastArrival > kMessageStallUs;
}

void NetSocket::ShrinkReceiveBuffer() {
  if (receiveBuffer.size() > kCreatedReceiveSize && size_t(received) <= kCreatedReceiveSize) {
    receiveBuffer.Reallocate(kCreatedReceiveSize, size_t(received));
  }
  if (receiveBuffer.size() <= kCreatedReceiveSize) ReleaseMessage();
}

bool NetSocket::ReceiveStream(NetServer* server) {
  if (receiveBuffer.empty()) receiveBuffer.Reallocate(kCreatedReceiveSize, 0);
  bool ended = false;
  size_t taken = 0;  // bytes read in this poll
  while (!ended && handle >= 0) {
    // Read all that has arrived, until the buffer is full or this poll's
    // slice is taken. A read that leaves room has taken everything there
    // was: no second call to learn so.
    while (size_t(received) < receiveBuffer.size() && taken < kReceiveSlice) {
      const size_t room = std::min(receiveBuffer.size() - size_t(received), kReceiveSlice - taken);
      const ssize_t n = recv(handle, receiveBuffer.data() + received, room, 0);
      if (n > 0) {
        lastArrival = Timing_Time();
        received += int32_t(n);
        taken += size_t(n);
        if (size_t(n) < room) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ended = true;
      break;
    }
    const bool full = size_t(received) == receiveBuffer.size();

    // Cut the held bytes into messages.
    size_t at = 0;
    uint64_t needed = 0;
    while (handle >= 0 && at < size_t(received)) {
      const uint8_t* p = receiveBuffer.data() + at;
      const size_t held = size_t(received) - at;
      if (server != nullptr && state == STATE_AWAITING_ANSWER) {
        // The handshake answer carries no header: wait for all of it.
        if (held < kAnswerSize) {
          needed = kAnswerSize;
          break;
        }
        at += kAnswerSize;
        HandOn(server, p, int32_t(kAnswerSize));
        continue;
      }
      uint64_t total = 0;
      const Cut cut = CutMessage(p, held, maxMessage, &total);
      if (cut == Cut::TooLarge) {
        DebugConsole()->Output(
            "Error: a frame from %s:%d announces %u bytes, more than the limit of %u; connection closed\n",
            address.c_str(), port, ReadU32(p + 8), maxMessage);
        received = 0;
        return false;
      }
      if (cut == Cut::NeedMore) {
        needed = total != 0 ? total : kFrameHeaderSize;
        break;
      }
      if (cut == Cut::Unframed) {
        // Bytes without a header: what arrived is one message.
        at = size_t(received);
        HandOn(server, p, int32_t(held));
        continue;
      }
      at += size_t(total);
      HandOn(server, p, int32_t(total));
    }
    if (handle < 0) return true;  // closed while its message was handled
    if (receiveBuffer.empty()) {
      // The message that filled the buffer went to the game with it.
      received = 0;
      receiveBuffer.Reallocate(kCreatedReceiveSize, 0);
    } else if (at > 0) {
      std::memmove(receiveBuffer.data(), receiveBuffer.data() + at, size_t(received) - at);
      received -= int32_t(at);
    }
    if (needed <= kCreatedReceiveSize) ShrinkReceiveBuffer();
    if (!full || taken >= kReceiveSlice) break;
    // The buffer was full: make room for the whole message under way at once
    // and read on; a message the budget cannot hold now waits in the kernel.
    // The room is not cleared, so memory still follows the bytes that really
    // came (a page is taken when the first byte lands in it), and the message
    // fills the room exactly, so the game can take it whole (Deliver).
    if (size_t(received) == receiveBuffer.size() && needed > receiveBuffer.size()) {
      if (!ReserveMessage(needed)) {
        lastArrival = Timing_Time();  // the peer has sent more: the wait is ours
        break;
      }
      receiveBuffer.Reallocate(size_t(needed), size_t(received));
    }
    if (size_t(received) == receiveBuffer.size()) break;
  }
  if (ended) {
    if (received > 0) {
      DebugConsole()->Output("Connection from %s:%d ended inside a message; %d bytes dropped\n", address.c_str(), port,
                             received);
    }
    received = 0;
    return false;
  }
  return true;
}

void NetSocket::Deliver(const uint8_t* bytes, int32_t n) {
  if (Network_DebugDump()) Network_HexDump("RCV : ", bytes, n);
  const uint8_t* payload = bytes;
  int32_t size = n;
  if (n >= int32_t(kFrameHeaderSize) && std::memcmp(bytes, kFramePrefix, 8) == 0) {
    payload = bytes + kFrameHeaderSize;
    // Never beyond the bytes received, whatever the header says.
    size = int32_t(std::min<uint32_t>(ReadU32(bytes + 8), uint32_t(n) - kFrameHeaderSize));
  }
  int32_t bufferId = -1;
  if (bytes == receiveBuffer.data() && size_t(n) == receiveBuffer.size() &&
      receiveBuffer.size() > kCreatedReceiveSize) {
    // A large message fills the receive buffer grown for it: the game's
    // buffer takes that memory as it stands instead of a copy.
    bufferId = Buffer_AdoptBlock(receiveBuffer.Release(), int32_t(payload - bytes), size);
  } else {
    bufferId = Buffer_CreateCopy(payload, size);
  }
  IBuffer* buffer = Buffer_GetFromIndex(bufferId);
  if (buffer == nullptr) return;
  const uint64_t serial = buffer->m_Serial;
  Network_PostDataEvent(id, bufferId, size, address, port);
  // The game may have deleted it during the event, and the id may even hold
  // a buffer of its own by now (at the same address, too).
  const IBuffer* now = Buffer_GetFromIndex(bufferId);
  if (now != nullptr && now->m_Serial == serial) Buffer_Free(bufferId);
}

// ---------------------------------------------------------------------------
// The client half of the handshake, one step at a time: per frame in
// non-blocking mode, as bytes arrive in blocking mode

int32_t NetSocket::HandshakeStep(uint64_t now, uint64_t limit) {
  const bool timeUp = now - handshakeStart > limit;
  uint8_t peek[kGreetingSize + 1];
  switch (handshakeStep) {
    case 0:
      handshakeStart = now;
      DebugConsole()->Output("handshake start %lld\n", static_cast<long long>(now));
      handshakeStep = 1;
      return 1;
    case 1: {
      const ssize_t n = recv(handle, peek, sizeof peek, MSG_PEEK);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        DebugConsole()->Output("handshake wait1 connection closed\n");
        return 0;
      }
      const int32_t ready = n < 0 ? 0 : int32_t(n);
      handshakePeeked = ready;
      DebugConsole()->Output("handshake wait1 peek %d\n", ready);
      if (ready > kGreetingSize) return 0;
      // A refusal ("KD:BYE") or any other wrong text fails at once.
      if (std::memcmp(peek, kGreeting, size_t(ready)) != 0) {
        DebugConsole()->Output("handshake wait1 wrong greeting\n");
        return 0;
      }
      if (ready < kGreetingSize) {
        if (timeUp) {
          DebugConsole()->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(now),
                                 static_cast<long long>(handshakeStart));
          return 0;
        }
        DebugConsole()->Output("handshake wait1 %d < %d\n", ready, kGreetingSize);
        return 1;
      }
      const ssize_t got = recv(handle, peek, size_t(kGreetingSize), 0);
      DebugConsole()->Output("handshake wait1 read %d\n", int32_t(got));
      if (got != kGreetingSize) return 0;
      // Three words fill twelve of the answer's sixteen bytes; the last
      // four are zero.
      uint8_t answer[kAnswerSize] = {};
      WriteU32(answer, kAnswerWordA);
      WriteU32(answer + 4, kAnswerWordB);
      WriteU32(answer + 8, kAnswerSize);
      if (send(handle, answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer)) return 0;
      handshakeStart = now;
      handshakeStep = 3;
      return 1;
    }
    case 3: {
      const ssize_t n = recv(handle, peek, kConfirmSize, MSG_PEEK);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        DebugConsole()->Output("handshake wait2 connection closed\n");
        return 0;
      }
      const int32_t ready = n < 0 ? 0 : int32_t(n);
      handshakePeeked = ready;
      DebugConsole()->Output("handshake wait2 peek %d\n", ready);
      if (ready < int32_t(kConfirmSize)) return timeUp ? 0 : 1;
      // The confirmation is read alone: anything the server sent after it is
      // the first data of the connection and stays for the stream reader.
      if (recv(handle, peek, kConfirmSize, 0) != ssize_t(kConfirmSize)) return 0;
      if (ReadU32(peek) != kConfirmWordC || ReadU32(peek + 4) != kConfirmWordD || ReadU32(peek + 8) != kConfirmSize) {
        DebugConsole()->Output("handshake wait2 wrong confirmation\n");
        return 0;
      }
      DebugConsole()->Output("Socket Connected.\n");
      return 2;
    }
    default: return 0;
  }
}
