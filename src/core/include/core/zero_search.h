// The end of a text read from received bytes, found in the same pass that
// learns whether the text is all one-byte characters (every byte below
// 0x80): such a text's character positions are its byte offsets, so its
// string can answer them without walking it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zero_search_detail {

// FindZeroNotingWideBytes past the words it looks at inline.
const char* FindZeroNotingWideBytesOutOfLine(const char* bytes, size_t size, bool* oneByte);

// A word's bytes that are zero or 0x80 and above, by their top bits: a byte
// below the first such byte neither borrows nor has its top bit set, so the
// lowest bit set is exact (those above it may not be).
constexpr uint64_t StopBits(uint64_t word) { return ((word - 0x0101010101010101ull) | word) & 0x8080808080808080ull; }

}  // namespace zero_search_detail

// The first zero byte among the `size` bytes at `bytes`, or null when none
// is. `*oneByte` is cleared when a byte before that zero (or before `size`,
// with none) is 0x80 or above; it is never set. With it clear on entry this
// is memchr.
//
// Most texts of a message end within their first sixteen bytes: those are
// looked at inline, a word at a time.
inline const char* FindZeroNotingWideBytes(const char* bytes, size_t size, bool* oneByte) {
  if constexpr (std::endian::native == std::endian::little) {
    if (*oneByte) {
      for (size_t at = 0; at < 16 && size - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (const uint64_t stops = zero_search_detail::StopBits(word); stops != 0) {
          const size_t stop = at + size_t(std::countr_zero(stops)) / 8;
          if (bytes[stop] == 0) return bytes + stop;
          break;  // a wide byte: the rest is searched as memchr would
        }
      }
    }
  }
  return zero_search_detail::FindZeroNotingWideBytesOutOfLine(bytes, size, oneByte);
}
