// JSON text to a json-c document, for every JSON reader of the runner.
//
// json-c holds integers in 64 bits and caps the ones beyond them, so before
// parsing, each integer that does not fit is written in the same bytes as
// the nearest real (its shortest digits, an exponent, then spaces): it reads
// as JavaScript and the game's reals read it, and every position in the
// text stays where it was. json-c's strict mode still takes NaN, Infinity,
// "-01", "1." and raw control characters in strings; the exact syntax stops
// the parser at the first of those.
#include <json-c/json.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "files/json.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || std::strchr("+-.eE", c) != nullptr; }

// True when the integer text (an optional minus, digits) overflows json-c's
// integers: below the signed 64-bit range or above the unsigned one.
bool Overflows(std::string_view digits) {
  const char* first = digits.data();
  const char* last = first + digits.size();
  if (digits[0] == '-') {
    int64_t value;
    return std::from_chars(first, last, value).ec == std::errc::result_out_of_range;
  }
  uint64_t value;
  return std::from_chars(first, last, value).ec == std::errc::result_out_of_range;
}

// The nearest real of an overflowing integer written over it in place:
// shortest digits D and exponent k (D × 10^k), padded with spaces. The form
// is never longer than the integer it replaces: at least 20 bytes, against
// at most 17 digits, a sign, "e" and a short exponent.
void WriteAsReal(char* at, size_t length) {
  double value = 0;
  const std::from_chars_result read = std::from_chars(at, at + length, value);
  std::string form;
  if (read.ec == std::errc::result_out_of_range) {
    form = at[0] == '-' ? "-1e999" : "1e999";  // past the reals: infinity
  } else {
    char scientific[40];
    const std::to_chars_result written =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const std::string_view text(scientific, size_t(written.ptr - scientific));
    const size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    int exponent = std::stoi(std::string(text.substr(e + 1)));
    const size_t point = mantissa.find('.');
    if (point != std::string::npos) {
      exponent -= int(mantissa.size() - point - 1);
      mantissa.erase(point, 1);
    }
    form = mantissa + "e" + std::to_string(exponent);
  }
  if (form.size() > length) return;  // cannot happen (see above); json-c caps it then
  std::memcpy(at, form.data(), form.size());
  std::memset(at + form.size(), ' ', length - form.size());
}

// Where the number starting at `at` leaves the standard's grammar
// (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?), or npos when it keeps to
// it; `end` receives where its run of number characters ends.
size_t NumberFault(std::string_view text, size_t at, size_t* end) {
  size_t i = at;
  const size_t size = text.size();
  auto digits = [&] {
    const size_t from = i;
    while (i < size && IsDigit(text[i])) ++i;
    return i > from;
  };
  size_t fault = std::string::npos;
  if (text[i] == '-') ++i;
  if (i < size && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    fault = i;
  }
  if (fault == std::string::npos && i < size && text[i] == '.') {
    ++i;
    if (!digits()) fault = i;
  }
  if (fault == std::string::npos && i < size && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) fault = i;
  }
  if (fault == std::string::npos && i < size && IsNumberChar(text[i])) fault = i;
  while (i < size && IsNumberChar(text[i])) ++i;
  *end = i;
  return fault;
}

// One pass over the text outside its strings: overflowing integers written
// as reals into `rewritten` (a copy made on the first), and, for the exact
// syntax, where the text first leaves it (npos when it does not).
size_t Prepare(std::string_view text, JsonSyntax syntax, std::string* rewritten) {
  const bool exact = syntax == JsonSyntax::Exact;
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < size && text[i] != '"'; ++i) {
        if (exact && static_cast<unsigned char>(text[i]) < 0x20) return i;
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (c == '-' || IsDigit(c)) {
      size_t end = 0;
      const size_t fault = NumberFault(text, i, &end);
      if (fault != std::string::npos && exact) return fault;
      const std::string_view number = text.substr(i, end - i);
      // Only integers the standard allows: json-c refuses "01" itself.
      if (fault == std::string::npos && number.find_first_of(".eE") == std::string_view::npos &&
          Overflows(number)) {
        if (rewritten->empty()) rewritten->assign(text);
        WriteAsReal(rewritten->data() + i, number.size());
      }
      i = end;
    } else if (exact && (c == 'N' || c == 'I')) {
      return i;  // NaN or Infinity, which json-c's strict mode takes
    } else {
      ++i;
    }
  }
  return std::string::npos;
}

}  // namespace

JsonParse JSON_Parse(std::string_view text, JsonSyntax syntax) {
  std::string rewritten;
  const size_t fault = Prepare(text, syntax, &rewritten);
  std::string_view source = rewritten.empty() ? text : std::string_view(rewritten);
  // Up to a fault the parser reads only what comes before it, so that an
  // earlier error of its own still comes first.
  const bool cut = fault != std::string::npos;
  if (cut) source = source.substr(0, fault);
  const std::string terminated(source);
  json_tokener* tokener = json_tokener_new();
  json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
  // The terminator goes in too (unless cut): it ends a number at the end of
  // the text.
  json_object* value = json_tokener_parse_ex(tokener, terminated.c_str(), int(terminated.size()) + (cut ? 0 : 1));
  const json_tokener_error error = json_tokener_get_error(tokener);
  JsonParse parse;
  parse.end = json_tokener_get_parse_end(tokener);
  json_tokener_free(tokener);
  if (cut && (error == json_tokener_success || error == json_tokener_continue)) {
    parse.end = fault;
  } else if (!cut && error == json_tokener_success) {
    parse.value = value;
    parse.ok = true;
    return parse;
  }
  json_object_put(value);
  if (parse.end > text.size()) parse.end = text.size();
  return parse;
}
