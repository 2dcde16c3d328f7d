// Addresses, name resolution and the networking log lines.
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "net_internal.h"

bool Network_ResolveAddress(const char* host, in_addr* out) {
  if (host == nullptr) return false;
  if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
  if (inet_pton(AF_INET, host, out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

std::string Network_AddressText(const in_addr& address) {
  const uint32_t a = ntohl(address.s_addr);
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) + "." +
         std::to_string(a & 255);
}

void Network_LogSocketError(int error) {
  struct Line {
    int code;
    const char* text;
  };
  static const Line kLines[] = {
      {EINTR, "Error (WSAEINTR): interrupted system call\n"},
      {EBADF, "Error (WSAEBADF): bad file number\n"},
      {EACCES, "Error (WSAEACCES): permission denied\n"},
      {EFAULT, "Error (WSAEFAULT): bad address\n"},
      {EINVAL, "Error (WSAEINVAL): invalid argument\n"},
      {EMFILE, "Error (WSAEMFILE): too many open files\n"},
      {EWOULDBLOCK, "Error (WSAEWOULDBLOCK): operation would block\n"},
      {EINPROGRESS, "Error (WSAEINPROGRESS): operation now in progress\n"},
      {EALREADY, "Error (WSAEALREADY): operation already in progress\n"},
      {ENOTSOCK, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
      {EDESTADDRREQ, "Error (WSAEDESTADDRREQ): destination address required\n"},
      {EMSGSIZE, "Error (WSAEMSGSIZE): message too long\n"},
      {EPROTOTYPE, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
      {ENOPROTOOPT, "Error (WSAENOPROTOOPT): bad protocol option / protocol not available\n"},
      {EPROTONOSUPPORT, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
      {EOPNOTSUPP, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
      {ETIMEDOUT, "Error (WSAETIMEDOUT): Connection timed out.\n"},
      {ECONNREFUSED, "Error (WSAECONNREFUSED): Connection refused.\n"},
  };
  for (const Line& line : kLines) {
    if (line.code == error) {
      DebugConsole()->Output("%s", line.text);
      return;
    }
  }
}

void Network_HexDump(const char* label, const uint8_t* bytes, int32_t n) {
  DebugConsole()->Output("%s", label);
  for (int32_t offset = 0; offset < n; offset += 16) {
    std::string line;
    char cell[16];
    std::snprintf(cell, sizeof cell, "%08x :: ", offset);
    line += cell;
    const int32_t end = offset + 16 < n ? offset + 16 : n;
    for (int32_t i = offset; i < end; ++i) {
      std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
      line += cell;
    }
    line += '\t';
    for (int32_t i = offset; i < end; ++i) {
      line += ' ';
      const uint8_t b = bytes[i];
      const bool letterOrDigit = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
      line += letterOrDigit ? char(b) : '.';
    }
    DebugConsole()->Output("%s\n", line.c_str());
  }
}
