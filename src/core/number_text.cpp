#include "core/value.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// from_chars needs an end. It reads digits, letters (hex digits, exponents,
// "inf", "nan" and a NaN's own characters), points, signs, underscores and
// brackets, and nothing else: the end is the first other character, so a
// long text that is no number is not walked to its end.
const char* NumberEnd(const char* p) {
  const auto inNumber = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
           c == '-' || c == '_' || c == '(' || c == ')';
  };
  while (inNumber(*p)) ++p;
  return p;
}

bool StartsWithHexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X'); }

// Whether from_chars could read a number starting at `c`: a digit, a point,
// its own minus sign (after the one read already), or the first letter of
// "inf", "infinity" or "nan" in either case.
bool MayStartNumber(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

// A whole number of at most 15 digits that the number's end closes (nothing
// from_chars would read follows it): exact as a double, so read digit by
// digit. The common text of a number from a server or a file.
bool ShortWholeNumber(const char* p, const char* end, double* value) {
  const auto length = size_t(end - p);
  uint64_t n = 0;
  if (length > 15 || Text_LeadingDigits(p, length, &n) != length) return false;
  *value = double(n);
  return true;
}

}  // namespace

double Text_ToRealParsed(const char* text) {
  if (text == nullptr) return 0.0;
  const char* p = SkipBlanks(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Nothing from_chars reads starts here: no number, which reads as 0.
  if (!MayStartNumber(*p)) return negative ? -0.0 : 0.0;
  double value = 0.0;
  const char* end = NumberEnd(p);
  if (end > p && ShortWholeNumber(p, end, &value)) return negative ? -value : value;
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

// Decodes one UTF-8 sequence at p; a malformed byte reads as itself.
char32_t DecodeUtf8(const char* p, int* length) {
  const auto b = static_cast<unsigned char>(p[0]);
  int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (int i = 1; i < n; ++i) {
    const auto next = static_cast<unsigned char>(p[i]);
    if ((next & 0xC0) != 0x80) {
      *length = 1;
      return b;
    }
    c = (c << 6) | (next & 0x3F);
  }
  *length = n;
  return c;
}

// The script's white space: the ASCII controls and space, no-break space,
// the line separator, and above U+00A0 the separators, format characters
// and other spaces of Unicode.
bool IsScriptWhiteSpace(char32_t c) {
  switch (c) {
    // clang-format off
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x180E: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF: case 0x00AD: case 0x061C: case 0x200B: case 0x200C:
    case 0x200D: case 0x200E: case 0x200F: case 0x2060:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x200A) || (c >= 0x202A && c <= 0x202E) || (c >= 0xE000 && c <= 0xF8FF);
      // clang-format on
  }
}

const char* SkipScriptWhiteSpace(const char* p) {
  for (;;) {
    int length = 1;
    if (*p == '\0' || !IsScriptWhiteSpace(DecodeUtf8(p, &length))) return p;
    p += length;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


// The end of the decimal number at p (sign, digits, "." digits, exponent),
// or p when there is none.
const char* DecimalEnd(const char* p) {
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  const char* digits = q;
  while (Text_IsDigit(*q)) ++q;
  bool any = q != digits;
  if (*q == '.') {
    const char* fraction = ++q;
    while (Text_IsDigit(*q)) ++q;
    any = any || q != fraction;
  }
  if (!any) return p;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (Text_IsDigit(*e)) {
      while (Text_IsDigit(*e)) ++e;
      q = e;
    }
  }
  return q;
}

}  // namespace

double Text_ToNumber(const char* text) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (text == nullptr) return 0.0;
  const char* p = SkipScriptWhiteSpace(text);
  if (*p == '\0') return 0.0;
  double value = kNaN;
  const char* end = p;
  if (StartsWithHexPrefix(p)) {
    end = p + 2;
    if (HexDigit(*end) < 0) return kNaN;
    value = 0.0;
    for (int d; (d = HexDigit(*end)) >= 0; ++end) value = value * 16.0 + d;
  } else if (std::strncmp(p, "+Infinity", 9) == 0 || std::strncmp(p, "-Infinity", 9) == 0) {
    value = *p == '-' ? -HUGE_VAL : HUGE_VAL;
    end = p + 9;
  } else if (std::strncmp(p, "Infinity", 8) == 0) {
    value = HUGE_VAL;
    end = p + 8;
  } else {
    end = DecimalEnd(p);
    if (end == p) return kNaN;
    // from_chars takes no leading "+"; the sign is applied afterwards.
    const bool negative = *p == '-';
    const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
    auto r = std::from_chars(digits, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
      const char* e = digits;
      while (*e != 'e' && *e != 'E' && e != end) ++e;
      value = e != end && e[1] == '-' ? 0.0 : HUGE_VAL;
    }
    if (negative) value = -value;
  }
  return *SkipScriptWhiteSpace(end) == '\0' ? value : kNaN;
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
  const char* end = NumberEnd(p);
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
