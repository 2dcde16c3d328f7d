#include "core/value/memory.h"

#include <cstring>

namespace {

constexpr uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

constexpr uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// The hash's steps, shared by its two entry points: 4-byte blocks mixed
// into the state, and the last 1 to 3 bytes and the length mixed in at the
// end.
constexpr uint32_t kC1 = 0xCC9E2D51u;
constexpr uint32_t kC2 = 0x1B873593u;

constexpr uint32_t ScrambleBlock(uint32_t k) { return Rotl(k * kC1, 15) * kC2; }

// Blocks are read little-endian, whatever their alignment.
[[gnu::always_inline]] inline uint32_t MixBlocks(uint32_t h, const unsigned char* bytes, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) {
    const unsigned char* b = bytes + i * 4;
    const uint32_t k = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    h = Rotl(h ^ ScrambleBlock(k), 13) * 5 + 0xE6546B64u;
  }
  return h;
}

[[gnu::always_inline]] inline uint32_t Finish(uint32_t h, const unsigned char* bytes, size_t length) {
  const unsigned char* tail = bytes + (length & ~size_t{3});
  uint32_t k = 0;
  for (size_t i = 0; i < (length & 3); ++i) k |= uint32_t(tail[i]) << (8 * i);
  if ((length & 3) != 0) h ^= ScrambleBlock(k);
  return Mix(h ^ static_cast<uint32_t>(length));
}

// A piece of a text searched for its end and then hashed while the first
// cache level holds it.
constexpr size_t kHashedPiece = 64;

}  // namespace

uint32_t MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return Finish(MixBlocks(seed, bytes, length / 4), bytes, length);
}

uint32_t MurmurHash3_x86_32_Text(const char* text, uint32_t seed) {
  // Read from memory once rather than once to measure and again to hash.
  // The search stops at the terminator: nothing past it is read.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint32_t h = seed;
  for (size_t at = 0;; at += kHashedPiece) {
    const size_t inPiece = strnlen(text + at, kHashedPiece);
    if (inPiece < kHashedPiece) return Finish(MixBlocks(h, bytes + at, inPiece / 4), bytes, at + inPiece);
    h = MixBlocks(h, bytes + at, kHashedPiece / 4);
  }
}
