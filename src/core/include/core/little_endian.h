// Words read from little-endian bytes at any alignment, as the saved files
// and the wire hold them.
#pragma once

#include <cstdint>

inline uint32_t LittleEndian_U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
