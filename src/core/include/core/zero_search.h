// The end of a text read from received bytes, found in the same pass that
// learns whether the text is all one-byte characters (every byte below
// 0x80): such a text's character positions are its byte offsets, so its
// string can answer them without walking it.
#pragma once

#include <cstddef>

// The first zero byte among the `size` bytes at `bytes`, or null when none
// is. `*oneByte` is cleared when a byte before that zero (or before `size`,
// with none) is 0x80 or above; it is never set. With it clear on entry this
// is memchr.
const char* FindZeroNotingWideBytes(const char* bytes, size_t size, bool* oneByte);
