#include "stdlib/utf8.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct CaseRun {
  uint16_t first;
  uint16_t last;
  int32_t delta;
  uint8_t stride;
};

#include "case_tables.inc"

template <size_t N>
uint32_t MapCase(const CaseRun (&runs)[N], uint32_t c) {
  if (c > 0xFFFF) return c;
  // The last run whose first code point is not above `c`.
  const CaseRun* run =
      std::upper_bound(std::begin(runs), std::end(runs), c, [](uint32_t v, const CaseRun& r) { return v < r.first; });
  if (run == std::begin(runs)) return c;
  --run;
  if (c > run->last || (c - run->first) % run->stride != 0) return c;
  return uint32_t(int32_t(c) + run->delta);
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

uint32_t UTF8_DecodeChar(const char** cursor) {
  const auto* s = reinterpret_cast<const unsigned char*>(*cursor);
  const int size = UTF8_CharSize(*cursor);
  *cursor += size;
  switch (size) {
    case 0: return 0;
    case 1:
      // A multi-byte lead cut short by the end keeps only its own bits.
      return s[0] < 0x80 ? s[0] : (s[0] & 0x20) ? (s[0] & 0x0Fu) << 12 : (s[0] & 0x1Fu) << 6;
    case 2:
      if (s[0] & 0x20) return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6);
      return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    default: return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
  }
}

int UTF8_EncodedSize(uint32_t c) {
  c &= 0xFFFF;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

void UTF8_EncodeChar(char** cursor, uint32_t c) {
  c &= 0xFFFF;
  auto* out = reinterpret_cast<unsigned char*>(*cursor);
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    *cursor += 1;
  } else if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    *cursor += 2;
  } else {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    *cursor += 3;
  }
}

int32_t UTF8_Length(const char* text) {
  if (text == nullptr) return 0;
  int32_t count = 0;
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size) ++count;
  return count;
}

const char* UTF8_Skip(const char* text, int64_t count) {
  for (int size; count > 0 && (size = UTF8_CharSize(text)) != 0; --count) text += size;
  return text;
}

uint32_t UTF8_FirstCodePoint(const char* text) {
  if (text == nullptr) return 0;
  return UTF8_DecodeChar(&text);
}

int32_t UTF8_CompareN(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (*a == 0 && *b == 0) return 0;
    const uint32_t ca = UTF8_DecodeChar(&a);
    const uint32_t cb = UTF8_DecodeChar(&b);
    if (ca != cb) return int32_t(ca) - int32_t(cb);
  }
  return 0;
}

int32_t UTF8_CompareNoCase(const char* a, const char* b) {
  for (;;) {
    const uint32_t ca = UTF8_DecodeChar(&a);
    const uint32_t cb = UTF8_DecodeChar(&b);
    const uint32_t la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
    const uint32_t lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
    if (la != lb) return int32_t(ca) - int32_t(cb);
    if (ca == 0) return 0;
  }
}

const char* UTF8_FindString(const char* text, const char* sub) {
  if (text == nullptr || sub == nullptr) return nullptr;
  const int32_t n = UTF8_Length(sub);
  const unsigned char first = static_cast<unsigned char>(*sub);
  for (int size;; text += size) {
    if ((first == 0 || UTF8_CanStartMatch(static_cast<unsigned char>(*text), first)) &&
        UTF8_CompareN(text, sub, n) == 0) {
      return text;
    }
    size = UTF8_CharSize(text);
    if (size == 0) return nullptr;
  }
}

int32_t UTF8_FindPos(const char* sub, const char* text) {
  if (sub == nullptr || text == nullptr || *sub == 0 || *text == 0) return -1;
  const int32_t n = UTF8_Length(sub);
  const unsigned char first = static_cast<unsigned char>(*sub);
  int32_t index = 0;
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size, ++index) {
    if (UTF8_CanStartMatch(static_cast<unsigned char>(*text), first) && UTF8_CompareN(text, sub, n) == 0) return index;
  }
  return -1;
}

const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2) {
  if (text == nullptr) return nullptr;
  const char* p = text + std::strlen(text);
  while (p > text) {
    --p;
    while (p > text && IsContinuation(static_cast<unsigned char>(*p))) --p;
    const char* q = p;
    const uint32_t c = UTF8_DecodeChar(&q);
    if (c == c1 || c == c2) return p;
  }
  return nullptr;
}

uint32_t UTF8_ToUpper(uint32_t c) { return MapCase(kToUpperRuns, c); }
uint32_t UTF8_ToLower(uint32_t c) { return MapCase(kToLowerRuns, c); }

// A one-byte character matches where it is that byte; only a longer
// character (an over-long form may be it) is decoded. A text of one-byte
// characters alone, most of them, is counted in one pass the compiler can
// do many bytes at a time.
size_t UTF8_CountOneByteCharacter(const char* text, size_t length, unsigned char c) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t count = 0;
  unsigned char seen = 0;  // every byte's bits: the top one set by a longer character
  for (size_t i = 0; i < length; ++i) {
    seen |= bytes[i];
    count += bytes[i] == c ? 1 : 0;
  }
  if (seen < 0x80) return count;
  count = 0;
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size) {
    const auto lead = static_cast<unsigned char>(*text);
    if (lead < 0x80) {
      count += lead == c ? 1 : 0;
    } else if (size > 1) {
      const char* at = text;
      count += UTF8_DecodeChar(&at) == c ? 1 : 0;
    }
  }
  return count;
}
