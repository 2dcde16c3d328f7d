// The blocking connect: with non-blocking mode off, network_connect and
// network_connect_raw return once the connection is made (and, for the
// runner's protocol, the handshake done) or has failed. Each wait is
// bounded: the connect by the connect time-out, each reply of the
// handshake by kHandshakeReplyWait. The waits are real ones, measured on
// the steady clock, whatever clock the frame runs on.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "core/diagnostics.h"
#include "net_internal.h"

namespace {

// The longest wait for each of the server's two handshake replies.
constexpr uint64_t kHandshakeReplyWait = 5000 * 1000;  // microseconds
// How often a wait looks again at its handle and serves the servers.
constexpr int kServeIntervalMs = 1;

uint64_t SteadyMicros() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Bytes ready to read on the handle; -1 when it cannot tell.
int32_t BytesReady(int handle) {
  int ready = 0;
  return ioctl(handle, FIONREAD, &ready) == 0 ? ready : -1;
}

}  // namespace

int32_t NetSocket::FinishConnect(bool handshake) {
  // The connect itself: the handle becomes writable once it is made or has
  // failed.
  const int64_t timeoutMs = std::max<int64_t>(Network_ConnectTimeoutMs(), 0);
  const uint64_t deadline = SteadyMicros() + uint64_t(timeoutMs) * 1000;
  bool writable = false;
  for (;;) {
    const uint64_t now = SteadyMicros();
    pollfd p{handle, POLLOUT, 0};
    const int waitMs = now >= deadline ? 0 : int(std::min<uint64_t>((deadline - now + 999) / 1000, 1000));
    const int n = poll(&p, 1, waitMs);
    if (n > 0) {
      writable = true;
      break;
    }
    if ((n < 0 && errno != EINTR) || SteadyMicros() >= deadline) break;
  }
  if (!writable) {
    DebugConsole()->Output("Socket timeout connecting\n");
    Close();
    return -1;
  }
  if (const int error = ConnectError(); error != 0) {
    Network_LogSocketError(error);
    Close();
    return -1;
  }
  if (handshake) {
    handshakeStep = 0;
    int32_t step = 1;
    for (;;) {
      const int32_t waiting = handshakeStep;
      step = HandshakeStep(SteadyMicros(), kHandshakeReplyWait);
      if (step != 1) break;
      // A step that moved on looks at once at what is there; one that found
      // too little waits for more.
      if (handshakeStep != waiting) continue;
      AwaitHandshakeBytes(handshakeStart + kHandshakeReplyWait);
      if (handle < 0) break;  // destroyed by an event of a server served meanwhile
    }
    if (step != 2) {
      Close();
      return -1;
    }
  }
  state = STATE_CONNECTED;
  return 0;
}

void NetSocket::AwaitHandshakeBytes(uint64_t deadline) {
  // Compared with what the step saw, not with what is there now: bytes that
  // came between the step's look and this wait must end it at once.
  const int32_t before = handshakePeeked;
  while (handle >= 0 && SteadyMicros() <= deadline) {
    Network_ServeServers();
    if (handle < 0) return;
    pollfd p{handle, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
      const int32_t ready = BytesReady(handle);
      // More bytes, or the end of the connection (readable with none).
      if ((p.revents & (POLLHUP | POLLERR)) != 0 || ready != before || ready == 0) return;
    }
    poll(nullptr, 0, kServeIntervalMs);
  }
}
