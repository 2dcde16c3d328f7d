// Fields of delimited texts. Nearly every part of the game reads the
// server's texts through get_word, so its contract is exact: fields count
// from 1, a missing field is the real 0 (not a text), and the scan position
// is left in the caller's `s`.
#include "text/words.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "systems/game_code.h"
#include "text/delimited_scan.h"

namespace game {

GAME_VARS(s);

namespace {

// Whether the count of fields read so far is the field asked for, as
// Value(count) == field: a real field within the epsilon, read once.
class FieldNumber {
 public:
  explicit FieldNumber(const RValue& field) : field_(field), epsilon_(Math_GetEpsilon()) {}
  // Inline for a real field (the game's every one): it is asked at every
  // delimiter.
  [[gnu::always_inline]] bool Is(int count) const {
    if (field_.IsReal()) return std::fabs(double(count) - field_.real) <= epsilon_;
    return IsOther(count);
  }
  // Whether no count up to `count` is the field: a walk that has read that
  // many delimiters may go on from there.
  bool IsPast(int count) const { return field_.IsReal() && field_.real - epsilon_ > double(count); }

 private:
  [[gnu::noinline]] bool IsOther(int count) const { return Value(count) == Value::CopyOf(field_); }

  const RValue& field_;
  double epsilon_;
};

// Whether, from `after` on, a delimiter surely stands: the next delimiter
// byte, or the appended one, with only characters that stand as their bytes
// do before it. Unsure is no.
bool DelimiterFollows(const char* after, char delimiter) {
  // One-byte characters (the common run) are read here; from the first
  // longer one on, the characters up to the next delimiter byte are read.
  while (static_cast<signed char>(*after) > 0 && *after != delimiter) ++after;
  if (static_cast<unsigned char>(*after) < 0x80) return true;  // the delimiter, or the end and the appended one
  const char* next = std::strchr(after, delimiter);
  const std::string_view before = next != nullptr ? std::string_view(after, size_t(next - after)) : after;
  return CharactersAsTheyStand(before) != kRewrittenCharacters;
}

// get_word over the text with the delimiter appended, read character by
// character as the string builtins read it: the delimiter's code found
// among the characters (a delimiter byte inside a longer character is
// none), each field written as string_char_at gives its characters. It
// reads up to the field asked for (the first: up to a second delimiter,
// without which the whole text is the field).
Value FieldOfScan(Me me, const char* text, std::string_view delimiter, const FieldNumber& wanted) {
  DelimitedScan scan(text, delimiter);
  Value first;
  size_t firstPosition = 0;
  while (scan.Next(wanted.Is(scan.delimiters() + 1))) {
    if (scan.delimiters() == 2 && firstPosition != 0) break;  // the first field stands
    if (!wanted.Is(scan.delimiters())) continue;
    Value found = Value::OfWholeText(scan.field());
    if (scan.delimiters() == 1) {
      first = found;
      firstPosition = scan.position();
      continue;
    }
    me[s] = double(scan.position());
    return found;
  }
  if (firstPosition != 0 && scan.delimiters() >= 2) {
    me[s] = double(firstPosition);
    return first;
  }
  // Read to the end.
  if (scan.characters() <= 1) return 0;
  // One delimiter: the text (less the last character, which may have
  // taken the appended delimiter in) is its own one field.
  if (scan.delimiters() == 1) return Value::OfWholeText(scan.WithoutLastCharacter());
  me[s] = double(scan.characters() + 1);
  return 0;
}

using WalkPlace = FieldWalk::Place;

// get_word for a one-byte delimiter over a text with longer characters:
// while the characters read stand as their bytes do, the delimiter's byte
// is the delimiter and a field is its bytes; past a character that does not
// (damaged UTF-8) the text is read character by character (FieldOfScan).
// The walk starts at `from`, whose fields all stand and none of which is
// the one wanted; the place of a field found at a delimiter is left in
// `found`.
Value FieldOfStandingText(Me me, const RValue& text, const char* whole, char delimiter, const FieldNumber& wanted,
                          const WalkPlace& from, WalkPlace& found) {
  const auto by_characters = [&] { return FieldOfScan(me, whole, std::string_view(&delimiter, 1), wanted); };
  int count = from.delimiters;
  size_t wordStart = from.byte;
  size_t charactersBefore = from.characters;  // the characters before wordStart, for `s`
  for (const char* d = std::strchr(whole + wordStart, delimiter); d != nullptr; d = std::strchr(d + 1, delimiter)) {
    const size_t p = size_t(d - whole);
    const std::string_view word(whole + wordStart, p - wordStart);
    const size_t wordCharacters = CharactersAsTheyStand(word);
    if (wordCharacters == kRewrittenCharacters) return by_characters();
    ++count;
    if (wanted.Is(count)) {
      // The first field is the text's first only if a second delimiter
      // follows: with one alone the whole text is its field.
      if (count == 1 && !DelimiterFollows(d + 1, delimiter)) return by_characters();
      Value found_field = Value::OfWholeText(word);
      found = {count, p + 1, charactersBefore + wordCharacters + 1};
      me[s] = double(found.characters);
      return found_field;
    }
    charactersBefore += wordCharacters + 1;
    wordStart = p + 1;
  }
  const std::string_view last(whole + wordStart);
  const size_t lastCharacters = CharactersAsTheyStand(last);
  if (lastCharacters == kRewrittenCharacters) return by_characters();
  if (count == 0) return Value::CopyOf(text);  // the text is its one field
  // The appended delimiter closes the last field.
  const size_t characters = charactersBefore + lastCharacters + 1;
  if (wanted.Is(count + 1)) {
    Value found_field = Value::OfWholeText(last);
    me[s] = double(characters);
    return found_field;
  }
  me[s] = double(characters + 1);
  return 0;
}

// get_word for a one-byte delimiter, the game's every use. While the bytes
// read hold none of 0x80 or more, each byte is a character and the
// delimiter's byte the delimiter; at the first such byte the text is read
// as one with longer characters (FieldOfStandingText). The game's texts are
// short, so one walk over the bytes up to the field asked for finds the
// delimiters, the longer characters and the text's end together. The text
// ends at its first zero byte, so a field is copied out without a search
// for one, and marked as one-byte characters alone, which it was found to
// be. `text` (a string) and `field` are read where they lie, the field made
// before `s` is written.
//
// `place` is where an earlier walk over the same text found a field: the
// walk goes on from there when the field asked for lies past it (a list
// read entry by entry costs one walk), and leaves there the place of the
// field it finds at a delimiter.
Value FieldAtByte(Me me, const RValue& text, char delimiter, const RValue& field, WalkPlace& place) {
  const char* const whole = RValue_StringText(&text);
  if (whole == nullptr || *whole == 0) return 0;
  if (delimiter == 0) return Value::CopyOf(text);
  const FieldNumber wanted(field);
  const WalkPlace from = wanted.IsPast(place.delimiters) ? place : WalkPlace{};
  int count = from.delimiters;
  size_t wordStart = from.byte;
  // Every byte from `from` on is a character: the characters before a byte
  // are `from`'s and the bytes since.
  const size_t charactersLess = from.byte - from.characters;
  size_t at = wordStart;
  for (;; ++at) {
    const char byte = whole[at];
    if (byte == 0) break;
    if (static_cast<unsigned char>(byte) >= 0x80) {
      return FieldOfStandingText(me, text, whole, delimiter, wanted, {count, wordStart, wordStart - charactersLess},
                                 place);
    }
    if (byte != delimiter) continue;
    ++count;
    if (wanted.Is(count)) {
      // The first field is the text's first only if a second delimiter
      // follows: with one alone the whole text is its field.
      if (count == 1 && !DelimiterFollows(whole + at + 1, delimiter)) {
        return FieldOfStandingText(me, text, whole, delimiter, wanted, WalkPlace{}, place);
      }
      Value found = Value::OfWholeText(std::string_view(whole + wordStart, at - wordStart), true);
      place = {count, at + 1, at + 1 - charactersLess};
      me[s] = double(place.characters);
      return found;
    }
    wordStart = at + 1;
  }
  if (count == 0) return Value::CopyOf(text);  // the text is its one field
  // The appended delimiter closes the last field.
  const size_t characters = at + 1 - charactersLess;
  if (wanted.Is(count + 1)) {
    Value found = Value::OfWholeText(std::string_view(whole + wordStart, at - wordStart), true);
    me[s] = double(characters);
    return found;
  }
  me[s] = double(characters + 1);
  return 0;
}

Value FieldAtByte(Me me, const RValue& text, char delimiter, const RValue& field) {
  WalkPlace start;
  return FieldAtByte(me, text, delimiter, field, start);
}

}  // namespace

namespace {

// The one-byte delimiter that a delimiter code names without going through
// its text form: a whole real code of an ASCII character (the game's every
// call), whose text form reads back as itself. 0 for any other code.
char AsciiDelimiter(const RValue& code) {
  if (!code.IsReal()) return 0;
  const double c = code.real;
  return c >= 1 && c < 0x80 && c == std::trunc(c) ? char(c) : 0;
}

}  // namespace

GAME_SCRIPT(get_word) {
  // The game's every call, a text and an ASCII delimiter's code, is read
  // where its arguments lie, uncopied.
  if (RValue* const* raw = args.raw(); args.count() >= 3 && raw[0]->Kind() == VALUE_STRING) {
    if (const char byte = AsciiDelimiter(*raw[2])) return FieldAtByte(me, *raw[0], byte, *raw[1]);
  }
  const Value code = args[2];
  const Value field = args[1];
  const Value given = args[0];
  const Value text = given.IsString() ? given : string(given);
  if (const char byte = AsciiDelimiter(*code.Raw())) return FieldAtByte(me, *text.Raw(), byte, *field.Raw());
  // The delimiter code is read back from its text form, as the game does.
  const std::string delimiter = chr(Value(string(code)).Real()).Text();
  if (delimiter.size() == 1 && static_cast<unsigned char>(delimiter[0]) < 0x80) {
    return FieldAtByte(me, *text.Raw(), delimiter[0], *field.Raw());
  }
  return FieldOfScan(me, text.Text(), delimiter, FieldNumber(*field.Raw()));
}

namespace {

// word_of, the walk going on from `place` where it may.
Value WordOf(const Value& text, const Value& n, int delimiter, WalkPlace& place) {
  // The script runs on its caller's instance: the running unit's self.
  const UnitFrame* const caller = UnitFrame::Current();
  if (caller != nullptr && !CallProfile_Sampling() && text.IsString() && delimiter > 0 && delimiter < 0x80)
    return FieldAtByte(Me(caller->self), *text.Raw(), char(delimiter), *n.Raw(), place);
  return get_word(text, n, delimiter);
}

}  // namespace

Value word_of(const Value& text, const Value& n, int delimiter) {
  WalkPlace start;
  return WordOf(text, n, delimiter, start);
}

FieldWalk::FieldWalk(const Value& text, int delimiter) : text_(text), delimiter_(delimiter) {}

Value FieldWalk::operator()(const Value& n) { return WordOf(text_, n, delimiter_, place_); }

Value count_of(int character, const Value& text) {
  if (text.IsString() && character > 0 && character < 0x80 && !CallProfile_Sampling()) {
    const char* const all = text.Text();
    const size_t bytes = StringRef_Bytes(text.Raw()->str, all);
    return double(UTF8_CountOneByteCharacter(all, bytes, static_cast<unsigned char>(character)));
  }
  const char sub = char(character);
  return string_count(Value::OfText(std::string_view(&sub, 1)), text);
}

namespace {

constexpr size_t kDiffer = size_t(-1);

// How far x and y, from `at` up to `end`, are alike as lowered one-byte
// characters: `end`, or the place of the first longer character in either,
// or kDiffer at the first difference.
size_t AlikeOneByteCharacters(const char* x, const char* y, size_t at, size_t end) {
  // Eight bytes at a time while both are alike byte for byte and hold
  // one-byte characters only (a long name against itself, mostly).
  constexpr uint64_t kLongerCharacterBits = 0x8080808080808080;
  for (; at + 8 <= end; at += 8) {
    uint64_t p = 0, q = 0;
    std::memcpy(&p, x + at, 8);
    std::memcpy(&q, y + at, 8);
    if (p != q || ((p | q) & kLongerCharacterBits) != 0) break;
  }
  for (; at < end; ++at) {
    const auto p = static_cast<unsigned char>(x[at]), q = static_cast<unsigned char>(y[at]);
    if (((p | q) & 0x80) != 0) return at;
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c ^ 0x20 : c; };
    if (lower(p) != lower(q)) return kDiffer;
  }
  return end;
}

}  // namespace

bool same_name_ignoring_case(const Value& a, const Value& b) { return SameNameIgnoringCase(b)(a); }

SameNameIgnoringCase::SameNameIgnoringCase(const Value& name) : name_(name) {
  if (name_.IsString()) text_ = name_.Text();
}

bool SameNameIgnoringCase::operator()(const Value& other) const {
  const Value& a = other;
  const Value& b = name_;
  // Two texts of one-byte characters are compared where they lie, with no
  // lowered copies: two long equal names from the server cost one walk.
  // Up to the first longer character both are lowered alike, so a
  // difference before it is a difference of the lowered names too.
  if (a.IsString() && b.IsString()) {
    const char* const x = a.Text();
    const std::string_view y = text_;
    // The other name is measured a block at a time, each block compared
    // while it is in the cache, and no further than one byte past this one:
    // longer, it is not this name unless a longer character decides.
    constexpr size_t kBlock = size_t{16} << 10;
    for (size_t at = 0;;) {
      const size_t blockEnd = std::min(y.size() + 1, at + kBlock);
      const size_t xEnd = at + strnlen(x + at, blockEnd - at);
      const size_t common = std::min(xEnd, y.size());
      at = AlikeOneByteCharacters(x, y.data(), at, common);
      if (at == kDiffer) return false;
      if (at < common) break;  // a longer character: decided below
      // Alike to where the other is known: its end, or one byte past this.
      if (xEnd < blockEnd || blockEnd == y.size() + 1) return xEnd == y.size();
    }
  }
  if (string_length(a) != string_length(b)) return false;
  return string_lower(a) == string_lower(b);
}

GAME_SCRIPT(get_word_range) {
  const Value text = args[0];
  Value last = args[2] + 1;
  const Value words = string_count(" ", text) + 1;
  if (last > words) last = words;
  std::string range;
  for (Value i = args[1]; i <= last; i += 1) {
    range += ' ';
    const Value word = get_word(text, i, kSpace);
    if (word.IsString()) range += word.Text();
  }
  return range;
}

}  // namespace game
