// Words read from and written as little-endian bytes at any alignment, as
// the saved files and the wire hold them.
#pragma once

#include <cstdint>

inline uint32_t LittleEndian_U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Appends `v` as four bytes, the lowest first, to a string or byte vector.
template <class Bytes>
void LittleEndian_PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<typename Bytes::value_type>((v >> (8 * i)) & 0xFF));
}
