#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

size_t BoundedLength(const char* p) {
  // from_chars needs an end; texts here are NUL-terminated.
  size_t n = 0;
  while (p[n] != '\0') ++n;
  return n;
}

bool StartsWithHexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

}  // namespace

double Text_ToReal(const char* text) {
  if (text == nullptr) return 0.0;
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  double value = 0.0;
  const char* end = p + BoundedLength(p);
  if (StartsWithHexPrefix(p)) {
    auto r = std::from_chars(p + 2, end, value, std::chars_format::hex);
    if (r.ec == std::errc::invalid_argument) value = 0.0;  // "0x" alone reads as 0
  } else {
    auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) value = 0.0;
    // Out of range: strtod gives HUGE_VAL or 0 with the sign; from_chars leaves
    // the value untouched, so mirror strtod.
    if (r.ec == std::errc::result_out_of_range) {
      const char* q = p;
      while (*q >= '0' && *q <= '9') ++q;
      if (*q == '.') ++q;
      while (*q >= '0' && *q <= '9') ++q;
      bool tiny = false;
      if (*q == 'e' || *q == 'E') tiny = q[1] == '-';
      value = tiny ? 0.0 : HUGE_VAL;
    }
  }
  return negative ? -value : value;
}

namespace {

template <typename T>
T ParseSaturating(const char* text, int base) {
  if (text == nullptr) return 0;
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (base == 16 && StartsWithHexPrefix(p)) {
    const char c = p[2];
    const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (hexDigit) p += 2;
  }
  using U = std::make_unsigned_t<T>;
  U magnitude = 0;
  const char* end = p + BoundedLength(p);
  auto r = std::from_chars(p, end, magnitude, base);
  const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
  if (r.ec == std::errc::result_out_of_range || magnitude > limit) magnitude = limit;
  if (r.ec == std::errc::invalid_argument) return 0;
  return negative ? T(U(0) - magnitude) : T(magnitude);
}

}  // namespace

int32_t Text_ToInt32(const char* text, int base) { return ParseSaturating<int32_t>(text, base); }
int64_t Text_ToInt64(const char* text, int base) { return ParseSaturating<int64_t>(text, base); }

std::string Text_FromRealFixed(double x, int decimals) {
  char buffer[512];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buffer, r.ptr);
}
