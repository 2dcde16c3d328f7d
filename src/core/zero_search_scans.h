// The block scans behind FindZeroNotingWideBytes, one per instruction set,
// so that each can be checked on a machine that would pick another.
#pragma once

#include <cstddef>

namespace zero_search_detail {

// How many bytes from the start of the `size` at `bytes` a scan found to be
// 1 to 0x7F: it stops at or before the first other byte.
using PlainPrefix = size_t (*)(const char* bytes, size_t size);

// Eight bytes at a time, on any machine.
size_t PlainPrefixWords(const char* bytes, size_t size);
// 128 bytes at a time, on x86-64 with AVX2: null on a machine without.
PlainPrefix PlainPrefixAvx2IfAble();

// FindZeroNotingWideBytes through `scan`.
const char* FindZeroNotingWideBytesWith(PlainPrefix scan, const char* bytes, size_t size, bool* oneByte);

}  // namespace zero_search_detail
