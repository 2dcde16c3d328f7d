// UTF-8 text routines shared by the string builtins, the file layer, the
// file-name builtins, fonts and text input.
//
// Script text is UTF-8 limited to one-, two- and three-byte sequences (code
// points up to U+FFFF). Bytes are not validated: a lead byte of 0x80 or more
// starts a three-byte sequence when its bit 0x20 is set, a two-byte one
// otherwise, so a four-byte sequence reads as a three-byte character and a
// stray byte. A sequence cut short by the terminating NUL ends at the NUL: no
// routine here reads past the end of a text, whatever bytes it holds.
//
// All routines take NUL-terminated text, keep no state and may be called from
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of the character at `p` (0 at the end of the text).
inline int UTF8_CharSize(const char* p) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  if (s[0] == 0) return 0;
  if (s[0] < 0x80) return 1;
  if (s[1] == 0) return 1;
  if ((s[0] & 0x20) == 0) return 2;
  return s[2] == 0 ? 2 : 3;
}

// Whether a character whose first byte is `textByte` can decode to the same
// code point as one whose first byte is `subFirst`: a one-byte character only
// equals itself, and a multi-byte lead may decode to anything (over-long forms
// included). Searches use it to skip positions without decoding.
inline bool UTF8_CanStartMatch(unsigned char textByte, unsigned char subFirst) {
  return textByte >= 0x80 || textByte == subFirst;
}

// The code point at `*cursor`; the cursor moves past the character. At the end
// of the text it gives 0 and does not move.
uint32_t UTF8_DecodeChar(const char** cursor);
// Writes `c & 0xFFFF` as one to three bytes at `*cursor` and moves past them.
void UTF8_EncodeChar(char** cursor, uint32_t c);
// Bytes UTF8_EncodeChar writes for `c`.
int UTF8_EncodedSize(uint32_t c);

// Number of characters (0 for null).
int32_t UTF8_Length(const char* text);
// The text `count` characters further on, stopping at the end of the text.
const char* UTF8_Skip(const char* text, int64_t count);
// The code point of the first character; 0 for null or empty text.
uint32_t UTF8_FirstCodePoint(const char* text);

// 0 when the first `n` characters of `a` and `b` agree (`b` may not end
// first), else the difference of the first differing code points.
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
// Compares code point by code point with ASCII letters folded to lower case:
// 0 when both end together, else the difference of the code points (as they
// stand) where they first disagree.
int32_t UTF8_CompareNoCase(const char* a, const char* b);
// The first character of `text` at which `sub` begins, or null.
const char* UTF8_FindString(const char* text, const char* sub);
// 0-based character index of the first occurrence of `sub` in `text`; -1 when
// absent or when either text is empty.
int32_t UTF8_FindPos(const char* sub, const char* text);
// The last character of `text` equal to `c1` or `c2`, or null.
const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2);
// How often the one-byte character `c` stands in `text` (a separator,
// mostly), counted by the text's characters as string_count counts them: on
// damaged UTF-8 a delimiter byte may lie inside a longer character, and an
// over-long form may be the character. `length` is the text's strlen.
size_t UTF8_CountOneByteCharacter(const char* text, size_t length, unsigned char c);

// Simple case mappings of a code point (unchanged when it has none). The
// tables are built in: the result never depends on the process locale.
uint32_t UTF8_ToUpper(uint32_t c);
uint32_t UTF8_ToLower(uint32_t c);
