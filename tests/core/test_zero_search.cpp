// The end of a received text and whether it is all one-byte characters,
// found in one pass: at every alignment and around the blocks the search
// takes at a time, the zero is where memchr finds it, and the text is one-byte
// exactly when no byte of 0x80 or above was placed before that zero. Each
// scan the machine can run is checked, not only the one it picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/zero_search.h"
#include "core/zero_search_scans.h"

namespace {

using zero_search_detail::PlainPrefix;

// Searches as FindZeroNotingWideBytes does through `scan`.
void CheckScan(PlainPrefix scan) {
  // No scan given: the public search, through the scan it picks.
  const auto find = [scan](const char* bytes, size_t size, bool* oneByte) {
    return scan == nullptr ? FindZeroNotingWideBytes(bytes, size, oneByte)
                           : zero_search_detail::FindZeroNotingWideBytesWith(scan, bytes, size, oneByte);
  };
  // Room for every start within a cache line, 64-byte aligned.
  alignas(64) static char area[64 + 1024];
  const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 127, 128, 129, 191, 255, 256, 257, 700};
  const unsigned char wides[] = {0x80, 0xC3, 0xFF};
  for (size_t start = 0; start < 64; start += 7) {
    for (const size_t length : lengths) {
      // A wide byte nowhere (-1), at each place of the text, on its zero and past it.
      std::vector<long> places = {-1, 0, long(length) / 2, long(length), long(length) + 1};
      if (length > 0) places.push_back(long(length) - 1);
      for (const long wide : places) {
        SCOPED_TRACE("start " + std::to_string(start) + ", length " + std::to_string(length) + ", wide at " +
                     std::to_string(wide));
        char* text = area + start;
        const size_t size = length + 40;  // bytes after the zero still within the bound
        std::memset(text, 'a', size);
        text[length] = 0;
        if (wide >= 0 && size_t(wide) != length) text[wide] = char(wides[size_t(wide) % std::size(wides)]);
        bool oneByte = true;
        EXPECT_EQ(find(text, size, &oneByte), std::memchr(text, 0, size));
        EXPECT_EQ(oneByte, wide < 0 || size_t(wide) >= length);
        // Bounded before the zero: none found, and only the bytes searched count.
        oneByte = true;
        EXPECT_EQ(find(text, length, &oneByte), nullptr);
        EXPECT_EQ(oneByte, wide < 0 || size_t(wide) >= length);
        // Once known wide, it stays so.
        oneByte = false;
        EXPECT_EQ(find(text, size, &oneByte), text + length);
        EXPECT_FALSE(oneByte);
      }
    }
  }
}

TEST(ZeroSearch, FindsTheFirstZeroAndAnyWideByteBeforeIt) {
  {
    SCOPED_TRACE("the scan picked");
    CheckScan(nullptr);
  }
  {
    SCOPED_TRACE("eight bytes at a time");
    CheckScan(zero_search_detail::PlainPrefixWords);
  }
  if (const PlainPrefix avx2 = zero_search_detail::PlainPrefixAvx2IfAble()) {
    SCOPED_TRACE("AVX2");
    CheckScan(avx2);
  }
}

}  // namespace
