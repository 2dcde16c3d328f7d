// The socket object: OS handles and their options, the start of a connect
// and a non-blocking connect's per-frame progress, sends, datagram receive.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "core/diagnostics.h"
#include "net_internal.h"
#include "platform/timing.h"

namespace {

// Sends every queued byte it can; false when the connection failed.
bool FlushOutbox(NetSocket& s);
void EmptyOutbox(NetSocket& s);

int OpenHandle(int32_t kind) {
  const bool datagram = Kind_IsDatagram(kind);
  return socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC,
                datagram ? IPPROTO_UDP : IPPROTO_TCP);
}

int SetFlag(int handle, int level, int option, int on) { return setsockopt(handle, level, option, &on, sizeof on); }

int SetLinger(int handle, bool on) {
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = 0;
  return setsockopt(handle, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

int SetTimeout(int handle, int option, int32_t ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return setsockopt(handle, SOL_SOCKET, option, &tv, sizeof tv);
}

sockaddr_in MakeAddress(const in_addr& address, int32_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  sa.sin_addr = address;
  return sa;
}

// Unsent stream bytes of every socket together.
uint64_t g_heldInOutboxes = 0;

// Sends on a stream socket without ever raising SIGPIPE; bytes the kernel
// cannot take now wait in the outbox and leave, in order, in later frames.
int32_t StreamSend(NetSocket& s, const uint8_t* bytes, int32_t n) {
  if (s.handle < 0 || n < 0) return -1;
  if (s.outbox.size() - s.outboxSent + size_t(n) > kMaxOutbox) return -1;
  if (g_heldInOutboxes + uint64_t(n) > Network_Budget().outboxes) return -1;
  if (s.outbox.size() == s.outboxSent && !s.connecting && !s.handshaking) {
    const ssize_t sent = send(s.handle, bytes, size_t(n), MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    const int32_t done = sent > 0 ? int32_t(sent) : 0;
    if (done == n) return n;
    bytes += done;
    n -= done;
  }
  s.outbox.insert(s.outbox.end(), bytes, bytes + n);
  g_heldInOutboxes += uint64_t(n);
  return int32_t(n);
}

// Forgets what the outbox holds; a large one gives its memory back.
void EmptyOutbox(NetSocket& s) {
  g_heldInOutboxes -= s.outbox.size() - s.outboxSent;
  if (s.outbox.capacity() > size_t(kCreatedReceiveSize)) std::vector<uint8_t>().swap(s.outbox);
  s.outbox.clear();
  s.outboxSent = 0;
}

bool FlushOutbox(NetSocket& s) {
  while (s.outboxSent < s.outbox.size()) {
    const ssize_t sent = send(s.handle, s.outbox.data() + s.outboxSent, s.outbox.size() - s.outboxSent, MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    s.outboxSent += size_t(sent);
    g_heldInOutboxes -= uint64_t(sent);
  }
  EmptyOutbox(s);
  return true;
}

}  // namespace

uint64_t Network_HeldInOutboxes() { return g_heldInOutboxes; }

NetSocket::NetSocket(int32_t kind_, int handle_) : handle(handle_), kind(kind_) {
  if (handle_ >= 0) receiveBuffer.Reallocate(kAcceptedReceiveSize, 0);
}

NetSocket::~NetSocket() {
  Close();
  if (broadcastHandle >= 0) close(broadcastHandle);
}

bool NetSocket::CreateOsSocket() {
  handle = OpenHandle(kind);
  if (handle < 0) return false;
  SetTimeouts(receiveTimeout, sendTimeout);
  return true;
}

int32_t NetSocket::Init() {
  if (kind != SOCKET_TCP && kind != SOCKET_UDP) return -1;
  handle = OpenHandle(kind);
  if (handle < 0) {
    DebugConsole()->Output("Error: Can't create socket\n");
    return -1;
  }
  if (kind == SOCKET_TCP) {
    if (SetFlag(handle, IPPROTO_TCP, TCP_NODELAY, 1) != 0) {
      DebugConsole()->Output("Error (0x%8x): Could not set socket option\n", errno);
      return -1;
    }
    if (SetLinger(handle, debugger) != 0) {
      DebugConsole()->Output("Error (0x%08x): Could not set socket option\n", errno);
      return -1;
    }
  }
  return SetTimeouts(receiveTimeout, sendTimeout);
}

int32_t NetSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
  receiveTimeout = receiveMs;
  sendTimeout = sendMs;
  // A socket that has no handle yet gets them when it is made.
  if (handle < 0) return 0;
  if (int r = SetTimeout(handle, SO_RCVTIMEO, receiveMs); r != 0) return r;
  return SetTimeout(handle, SO_SNDTIMEO, sendMs);
}

int32_t NetSocket::SetAbortiveClose() {
  const int r = SetLinger(handle, true);
  if (r != 0) DebugConsole()->Output("Error (0x%08x): Could not set socket option\n", errno);
  return r;
}

int32_t NetSocket::Bind(int32_t bindPort, const char* bindAddress) {
  in_addr any{};
  any.s_addr = htonl(INADDR_ANY);
  if (bindAddress != nullptr && !Network_ResolveAddress(bindAddress, &any)) {
    DebugConsole()->Output("Error: '%s' is not an address to listen on\n", bindAddress);
    return -1;
  }
  const sockaddr_in sa = MakeAddress(any, bindPort);
  int r = bind(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  if (r == 0) return 0;
  DebugConsole()->Output("Error (0x%8x): Can't bind port\n", errno);
  DebugConsole()->Output("Setting SO_REUSEADDR and retrying...");
  SetFlag(handle, SOL_SOCKET, SO_REUSEADDR, 1);
  r = bind(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  if (r != 0) DebugConsole()->Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", errno);
  return r;
}

int32_t NetSocket::Listen(int32_t backlog) {
  const int r = listen(handle, backlog);
  if (r != 0) DebugConsole()->Output("Error: Can't listen to socket\n");
  return r;
}

void NetSocket::Close() {
  if (handle < 0) return;
  shutdown(handle, SHUT_RDWR);
  close(handle);
  handle = -1;
  EmptyOutbox(*this);
  received = 0;
  ShrinkReceiveBuffer();
}

void NetSocket::ReadPeerAddress() {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&sa), &length) != 0) return;
  address = Network_AddressText(sa.sin_addr);
  otherPort = ntohs(sa.sin_port);
}

// ---------------------------------------------------------------------------
// Connecting

int32_t NetSocket::Connect(const char* host, int32_t remotePort, bool handshake) {
  in_addr resolved{};
  if (!Network_ResolveAddress(host, &resolved)) return -1;
  address = Network_AddressText(resolved);
  port = remotePort;
  if (handle < 0) {
    handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle < 0) return -1;
    SetTimeouts(receiveTimeout, sendTimeout);
  }
  SetFlag(handle, IPPROTO_TCP, TCP_NODELAY, 1);
  const sockaddr_in sa = MakeAddress(resolved, remotePort);
  if (connect(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    DebugConsole()->Output("Error (0x%8x): Could not set socket option\n", errno);
    Close();
    return -1;
  }
  handshakeNeeded = handshake;
  handshaking = false;
  state = STATE_IDLE;
  received = 0;
  if (receiveBuffer.empty()) receiveBuffer.Reallocate(kCreatedReceiveSize, 0);
  if (!Network_NonBlocking()) return FinishConnect(handshake);
  // Even a connect that finished at once reports through the poll, so the
  // game always learns the result the same way.
  connecting = true;
  connectStart = Timing_Time();
  return 0;
}

int NetSocket::ConnectError() const {
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
}

void NetSocket::FailConnect() {
  connecting = false;
  handshaking = false;
  Close();
  Network_PostConnectResult(id, false, address, port);
}

void NetSocket::PollConnect(bool writable) {
  const uint64_t limit = uint64_t(Network_ConnectTimeoutMs()) * 1000;
  if (connecting) {
    if (writable) {
      if (const int error = ConnectError(); error != 0) {
        // Refused or unreachable: reported now instead of at the time-out.
        Network_LogSocketError(error);
        FailConnect();
        return;
      }
      connecting = false;
      connectStart = 0;
      if (handshakeNeeded) {
        handshakeStep = 0;
        handshaking = true;
      } else {
        state = STATE_CONNECTED;
        Network_PostConnectResult(id, true, address, port);
        return;
      }
    } else if (Timing_Time() - connectStart > limit) {
      FailConnect();
      return;
    }
  }
  if (handshaking) {
    const int32_t r = HandshakeStep(Timing_Time(), limit);
    if (r == 0) {
      FailConnect();
    } else if (r == 2) {
      handshaking = false;
      state = STATE_CONNECTED;
      Network_PostConnectResult(id, true, address, port);
    }
  }
  if (!connecting && !handshaking && handle >= 0 && !FlushOutbox(*this)) {
    DebugConsole()->Output("Error: send to %s:%d failed; connection closed\n", address.c_str(), port);
    Close();
    state = STATE_CLOSED;
  }
}

bool NetSocket::Flush() { return handle >= 0 && FlushOutbox(*this); }

// ---------------------------------------------------------------------------
// Sending

int32_t NetSocket::Send(const uint8_t* bytes, int32_t n) {
  if (Kind_IsDatagram(kind)) {
    const ssize_t sent = send(handle, bytes, size_t(n), MSG_NOSIGNAL);
    return sent < 0 ? -1 : int32_t(sent);
  }
  return StreamSend(*this, bytes, n) < 0 ? -1 : n;
}

const uint8_t* NetSocket::FrameInSendBuffer(const uint8_t* payload, int32_t n) {
  sendBuffer.resize(size_t(n) + kFrameHeaderSize);
  WriteU32(sendBuffer.data(), kFrameMagic);
  WriteU32(sendBuffer.data() + 4, kFrameHeaderSize);
  WriteU32(sendBuffer.data() + 8, uint32_t(n));
  if (n > 0) std::memcpy(sendBuffer.data() + kFrameHeaderSize, payload, size_t(n));
  return sendBuffer.data();
}

int32_t NetSocket::SendFramed(const uint8_t* payload, int32_t n) {
  if (Network_DebugDump()) Network_HexDump("WRI : ", payload, n);
  return Send(FrameInSendBuffer(payload, n), n + int32_t(kFrameHeaderSize));
}

int32_t NetSocket::SendTo(const char* host, int32_t toPort, const uint8_t* bytes, int32_t n, bool framed) {
  in_addr resolved{};
  if (!Network_ResolveAddress(host, &resolved)) return -1;
  if (handle < 0 && !CreateOsSocket()) return -2;
  const uint8_t* data = bytes;
  size_t size = size_t(n);
  if (framed) {
    data = FrameInSendBuffer(bytes, n);
    size += kFrameHeaderSize;
  }
  const sockaddr_in sa = MakeAddress(resolved, toPort);
  const ssize_t sent = sendto(handle, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  if (sent < 0) return -2;
  if (size_t(sent) < size) return -3;
  return int32_t(sent);
}

int32_t NetSocket::SendBroadcast(int32_t toPort, const uint8_t* bytes, int32_t n) {
  if (broadcastHandle < 0) {
    broadcastHandle = OpenHandle(SOCKET_UDP);
    if (broadcastHandle < 0) return -1;
    SetFlag(broadcastHandle, SOL_SOCKET, SO_BROADCAST, 1);
  }
  in_addr all{};
  all.s_addr = htonl(INADDR_BROADCAST);
  const sockaddr_in sa = MakeAddress(all, toPort);
  const ssize_t sent =
      sendto(broadcastHandle, bytes, size_t(n), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  if (sent < 0) return -2;
  if (sent < n) return -3;
  return 0;
}

// ---------------------------------------------------------------------------
// Datagrams

void NetSocket::ReceiveDatagrams() {
  if (receiveBuffer.empty()) receiveBuffer.Reallocate(kCreatedReceiveSize, 0);
  while (handle >= 0) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n =
        recvfrom(handle, receiveBuffer.data(), receiveBuffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Nothing more, or an ICMP error from an earlier send: either way the
      // socket stays open and is read again next frame.
      return;
    }
    address = Network_AddressText(from.sin_addr);
    port = ntohs(from.sin_port);
    if (reliable) {
      const int32_t start = Rely_Filter(id, receiveBuffer.data(), int32_t(n), address, port);
      if (start >= 0) Deliver(receiveBuffer.data() + start, int32_t(n) - start);
    } else {
      Deliver(receiveBuffer.data(), int32_t(n));
    }
  }
}
