#include "platform/env.h"

#include <cstdlib>
#include <cstring>

std::optional<std::string> Platform_GetEnv(const char* name) {
  if (!name) return std::nullopt;
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

// The byte length of the UTF-8 character at `p`, or 1 for a byte that does not
// start a well-formed sequence (it then counts as a character of its own, so
// rewriting in place never needs more room than the input).
int CharLength(const unsigned char* p) {
  const unsigned char c = p[0];
  int n;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
  } else {
    return 1;
  }
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

int32_t Text_ConvertHashNewlines(char* text, bool secondGeneration) {
  if (!text) return 0;
  auto* in = reinterpret_cast<unsigned char*>(text);
  int32_t count = 0;
  if (secondGeneration) {
    while (*in) {
      in += CharLength(in);
      ++count;
    }
    return count;
  }

  unsigned char* out = in;
  unsigned char* lastStart = nullptr;  // the last character written
  while (*in) {
    const int n = CharLength(in);
    if (n == 1 && *in == '#') {
      if (lastStart && *lastStart == '\\' && lastStart + 1 == out) {
        *lastStart = '#';  // "\#" is a literal "#", already counted
        lastStart = nullptr;
      } else {
        lastStart = out;
        *out++ = '\r';
        ++count;
      }
      ++in;
      continue;
    }
    lastStart = out;
    if (n == 1) {
      *out = *in;  // most text is one byte a character: no call for it
    } else {
      std::memmove(out, in, static_cast<size_t>(n));
    }
    out += n;
    in += n;
    ++count;
  }
  *out = '\0';
  return count;
}
