#include "core/zero_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "zero_search_scans.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zero_search_detail {
namespace {

// A scan stops at a block holding a zero or a byte of 0x80 or above; the
// bytes from there on are looked at one by one.
constexpr size_t kBlock = 64;

#if defined(__x86_64__)

// A byte is zero or 0x80 and above exactly when, read as signed, it is below
// 1: the signed least of four vectors says whether any of them holds one.
__attribute__((target("avx2"))) inline bool HoldsStopAvx2(const char* bytes) {
  const auto* v = reinterpret_cast<const __m256i*>(bytes);
  const __m256i least = _mm256_min_epi8(_mm256_min_epi8(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1)),
                                        _mm256_min_epi8(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3)));
  return _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(1), least)) != 0;
}

__attribute__((target("avx2"))) size_t PlainPrefixAvx2(const char* bytes, size_t size) {
  constexpr size_t kStride = 2 * kBlock;
  if (size < kStride || HoldsStopAvx2(bytes)) return 0;
  // On from the next cache line, no load straddles two.
  size_t at = kStride - (reinterpret_cast<uintptr_t>(bytes) & (kBlock - 1));
  while (size - at >= kStride && !HoldsStopAvx2(bytes + at)) at += kStride;
  return at;
}

#endif

}  // namespace

PlainPrefix PlainPrefixAvx2IfAble() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return PlainPrefixAvx2;
#endif
  return nullptr;
}

size_t PlainPrefixWords(const char* bytes, size_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  size_t at = 0;
  for (; size - at >= kBlock; at += kBlock) {
    uint64_t stops = 0;
    for (size_t k = 0; k < kBlock; k += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at + k, sizeof word);
      // Without a zero byte nothing borrows, so a top bit is set only by a
      // byte of 0x80 and above.
      stops |= (word - kOnes) | word;
    }
    if ((stops & kTops) != 0) break;
  }
  return at;
}

namespace {

// Most texts of a message are short: their first bytes are looked at one by
// one before a block scan is set up.
constexpr size_t kHead = 16;

// The first of bytes [at, end) that is zero or 0x80 and above (below 1 read
// as signed), else `end`.
inline size_t FirstStop(const char* bytes, size_t at, size_t end) {
  while (at<end&& static_cast<signed char>(bytes[at])> 0) ++at;
  return at;
}

// FirstStop over the head, eight bytes at a time while eight remain.
inline size_t FirstStopInHead(const char* bytes, size_t end) {
  size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - at >= 8; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      if (const uint64_t stops = StopBits(word); stops != 0) return at + size_t(std::countr_zero(stops)) / 8;
    }
  }
  return FirstStop(bytes, at, end);
}

}  // namespace

const char* FindZeroNotingWideBytesWith(PlainPrefix scan, const char* bytes, size_t size, bool* oneByte) {
  if (!*oneByte) return static_cast<const char*>(std::memchr(bytes, 0, size));
  size_t at = FirstStopInHead(bytes, size < kHead ? size : kHead);
  if (at == kHead) at = FirstStop(bytes, at + scan(bytes + at, size - at), size);
  if (at == size) return nullptr;
  if (bytes[at] == 0) return bytes + at;
  *oneByte = false;
  return static_cast<const char*>(std::memchr(bytes + at, 0, size - at));
}

}  // namespace zero_search_detail

const char* zero_search_detail::FindZeroNotingWideBytesOutOfLine(const char* bytes, size_t size, bool* oneByte) {
  using namespace zero_search_detail;
  static const PlainPrefix scan = [] {
    const PlainPrefix avx2 = PlainPrefixAvx2IfAble();
    return avx2 != nullptr ? avx2 : PlainPrefixWords;
  }();
  return FindZeroNotingWideBytesWith(scan, bytes, size, oneByte);
}
