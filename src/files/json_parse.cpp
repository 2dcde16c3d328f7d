// JSON text to a json-c document, for every JSON reader of the runner.
//
// json-c holds integers in 64 bits and caps the ones beyond them, and keeps
// "-0" as the integer 0. So the text is scanned first, and each such integer
// is handed to the parser as a real in its place: an overflowing one as its
// nearest real (shortest digits), "-0" as "-0.0", read as JavaScript and the
// game's reals read them. The parser reads the text in place, in chunks
// around those numbers, so no copy is made and every error position is one
// in the caller's text. json-c's strict mode still takes NaN, Infinity,
// "-01", "1." and raw control characters in strings; the exact syntax stops
// the parser at the first of those.
#include <json-c/json.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "files/json.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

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

// A number of the text that the parser reads in another form: the bytes
// [at, at + length) of the text are read as `form`.
struct Respelling {
  size_t at = 0;
  size_t length = 0;
  char form[32] = {};
  size_t formSize = 0;
};

// The integer `digits` (which keeps to the standard's grammar) as json-c
// should read it; false when json-c reads it right as it stands.
bool Respell(std::string_view digits, Respelling* out) {
  std::string_view form;
  char shortest[32];
  if (digits == "-0") {
    form = "-0.0";
  } else if (Overflows(digits)) {
    double value = 0;
    const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
      form = digits[0] == '-' ? "-1e999" : "1e999";  // past the reals: an infinity
    } else {
      // Scientific, so that it reads as a real and not again as an integer.
      const std::to_chars_result written =
          std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
      form = std::string_view(shortest, size_t(written.ptr - shortest));
    }
  } else {
    return false;
  }
  std::memcpy(out->form, form.data(), form.size());
  out->formSize = form.size();
  return true;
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

// One pass over the text outside its strings: the integers json-c would
// misread, into `respellings` in text order, and, for the exact syntax,
// where the text first leaves it (npos when it does not).
size_t Prepare(std::string_view text, JsonSyntax syntax, std::vector<Respelling>* respellings) {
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
      Respelling respelling;
      if (fault == std::string::npos && number.find_first_of(".eE") == std::string_view::npos &&
          Respell(number, &respelling)) {
        respelling.at = i;
        respelling.length = number.size();
        respellings->push_back(respelling);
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

// A chunk of what the parser reads: its bytes, and the bytes of the text it
// stands for (none for the terminator).
struct ParsedChunk {
  const char* bytes;
  size_t size;
  size_t origin;
  size_t span;
};

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonParse JSON_Parse(std::string_view text, JsonSyntax syntax) {
  JsonParse parse;
  if (text.size() >= size_t(INT_MAX)) return parse;  // past what json-c reads in one chunk
  std::vector<Respelling> respellings;
  const size_t fault = Prepare(text, syntax, &respellings);
  // Up to a fault the parser reads only what comes before it, so that an
  // earlier error of its own still comes first.
  const bool cut = fault != std::string::npos;
  const size_t limit = cut ? fault : text.size();
  std::vector<ParsedChunk> chunks;
  size_t from = 0;
  for (const Respelling& r : respellings) {
    chunks.push_back({text.data() + from, r.at - from, from, r.at - from});
    chunks.push_back({r.form, r.formSize, r.at, r.length});
    from = r.at + r.length;
  }
  chunks.push_back({text.data() + from, limit - from, from, limit - from});
  // A terminator ends a number at the end of the text (unless cut).
  if (!cut) chunks.push_back({"", 1, limit, 0});

  json_tokener* tokener = json_tokener_new_ex(kJsonDepthLimit);
  json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
  json_object* value = nullptr;
  json_tokener_error error = json_tokener_continue;
  size_t stop = 0;  // where in the text the parser stopped
  size_t next = 0;  // the first chunk not read
  while (next < chunks.size()) {
    const ParsedChunk& chunk = chunks[next++];
    if (chunk.size == 0) continue;
    value = json_tokener_parse_ex(tokener, chunk.bytes, int(chunk.size));
    error = json_tokener_get_error(tokener);
    stop = chunk.origin + std::min(json_tokener_get_parse_end(tokener), chunk.span);
    if (error != json_tokener_continue) break;
  }
  json_tokener_free(tokener);
  const auto standsForText = [](const ParsedChunk& p) { return p.span > 0; };
  const bool early = error == json_tokener_success &&
                     std::any_of(chunks.begin() + ptrdiff_t(next), chunks.end(), standsForText);
  if (early) {
    // One whole value ended before a respelled number: that number is
    // trailing text.
    while (stop < limit && IsJsonSpace(text[stop])) ++stop;
    parse.end = stop;
  } else if (cut && (error == json_tokener_success || error == json_tokener_continue)) {
    parse.end = fault;
  } else if (!cut && error == json_tokener_success) {
    parse.value = value;
    parse.ok = true;
    parse.end = text.size();
    return parse;
  } else {
    parse.end = std::min(stop, text.size());
  }
  json_object_put(value);
  return parse;
}
