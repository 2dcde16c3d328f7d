// Plain blocking loopback connections, for tests and benchmarks that play a
// peer of the client's networking from a thread of their own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace testing_support {

// A blocking connection to 127.0.0.1:`port`; -1 when it fails.
inline int Loopback_Connect(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// A loopback port of the type (SOCK_STREAM or SOCK_DGRAM) that was free at
// the moment of the call.
inline int Loopback_FreePort(int type = SOCK_STREAM) {
  const int s = socket(AF_INET, type, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof sa;
  const bool ok = bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&sa), &length) == 0;
  close(s);
  return ok ? ntohs(sa.sin_port) : 0;
}

// Sends all `n` bytes; false when the connection fails first.
inline bool Loopback_SendAll(int s, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t sent = send(s, p, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    p += sent;
    n -= size_t(sent);
  }
  return true;
}

}  // namespace testing_support
