// Texts cut once at a one-byte delimiter, each field made a string when it
// is asked for.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "systems/game_code.h"
#include "text/delimited_scan.h"
#include "text/words.h"

namespace game {

namespace {

// Calls found(at) for each place of `byte` in `text`, in order, eight bytes
// at a time: the game's fields are a few bytes long, shorter than a
// search's start-up.
template <typename Found>
void ForEachByte(std::string_view text, char byte, Found found) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(byte);
  size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    const uint64_t x = word ^ pattern;  // a zero byte where `byte` is
    // The top bit of each zero byte, exactly: no byte carries into the next.
    for (uint64_t zeros = ~(((x & kLows) + kLows) | x | kLows); zeros != 0; zeros &= zeros - 1) {
      found(at + size_t(std::countr_zero(zeros)) / 8);
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == byte) found(at);
  }
}

}  // namespace

Fields::Fields(const Value& text, char delimiter) : delimiter_(delimiter) { Cut(text, delimiter); }

Fields::Fields(const Fields& records, int n, char delimiter) : delimiter_(delimiter) {
  // A field the records lack (the real 0), one of a damaged text (read
  // otherwise than its bytes) and a whole text shared are cut from the
  // field asked for, as it stands.
  const size_t i = records.Named(n);
  if (records.byCharacters_ || records.shared_ || i == kNoField) {
    Cut(records(n), delimiter);
    return;
  }
  // A field of a text whose characters all stand is whole characters that
  // stand too (the delimiter's byte lies inside none): it is cut where it
  // lies, in the records' text.
  text_ = records.text_;
  const std::string_view field = records.Bytes(i);
  if (field.empty()) return;
  oneByte_ = records.oneByte_ || !HasLongerCharacters(field);
  CutStanding(field, delimiter, false);
}

void Fields::Cut(const Value& text, char delimiter) {
  text_ = text.IsString() ? text : string(text);  // a string shares its record, uncopied
  // Cut where it lies: the text ends at its first zero byte, so no field
  // holds one.
  const std::string_view all(text_.Text());
  if (all.empty()) return;
  // A text whose characters all stand as their bytes do is cut at the
  // delimiter's bytes; a damaged one is read character by character. A
  // field of a text cut so is known to stand (a record of a list cut again
  // into its fields): only whether it holds longer characters is read.
  if (StringRef_IsStandingText(text_.Raw()->str, all.data())) {
    oneByte_ = !HasLongerCharacters(all);
    CutStanding(all, delimiter, true);
    return;
  }
  const size_t characters = CharactersAsTheyStand(all);
  if (characters == kRewrittenCharacters) {
    CutByCharacters(all.data(), delimiter);
    return;
  }
  oneByte_ = characters == all.size();
  CutStanding(all, delimiter, true);
}

void Fields::CutStanding(std::string_view all, char delimiter, bool isText) {
  all_ = all;
  ForEachByte(all, delimiter, [this](size_t at) { AddEnd(at); });
  // Without the delimiter the text is its one field: the text itself,
  // shared, when it is the whole of text_.
  whole_ = count_ == 0;
  shared_ = whole_ && isText;
  AddEnd(all.size());
}

void Fields::CutByCharacters(const char* all, char delimiter) {
  byCharacters_ = true;
  DelimitedScan scan(all, std::string_view(&delimiter, 1));
  while (scan.Next()) {
    read_ += scan.field();
    AddEnd(read_.size());
    read_ += delimiter;
  }
  if (scan.characters() <= 1) {
    count_ = 0;  // no field
  } else if (scan.delimiters() == 1) {
    whole_ = true;
    read_ = scan.WithoutLastCharacter();
    count_ = 0;
    AddEnd(read_.size());
  }
  all_ = read_;
}

void Fields::AddEnd(size_t end) {
  if (count_ < kKeptInPlace) {
    inPlace_[count_] = end;
  } else {
    further_.push_back(end);
  }
  ++count_;
}

std::string_view Fields::Bytes(size_t i) const {
  const size_t start = i == 0 ? 0 : End(i - 1) + 1;
  return all_.substr(start, End(i) - start);
}

Value Fields::Field(size_t i) const {
  if (shared_) return text_;
  // A field of a text read character by character is written as it was
  // read; any other is the standing characters of its bytes.
  const std::string_view bytes = Bytes(i);
  return byCharacters_ ? Value::OfWholeText(bytes) : Value::OfStandingText(bytes, oneByte_);
}

double Fields::RealOf(int n) const {
  const size_t i = Named(n);
  if (i == kNoField) return 0;  // real_of(0)
  const std::string_view field = Bytes(i);
  // A whole number of a few digits alone is read where it lies.
  if (uint64_t whole = 0; !field.empty() && Text_LeadingDigits(field.data(), field.size(), &whole) == field.size())
    return double(whole);
  // The field's bytes ended as its string would end them; a long one (no
  // number the game sends) is made the string.
  char text[64];
  if (field.size() >= sizeof text) return real_of(Field(i)).Real();
  field.copy(text, field.size());
  text[field.size()] = 0;
  return Text_ToReal(text);
}

double Fields::delimiters() const {
  // A text whose characters all stand holds the delimiter where its byte
  // is; a damaged one is counted as the string builtins read it.
  if (byCharacters_) return count_of(delimiter_, text_).Real();
  return whole_ || count_ == 0 ? 0 : double(count_ - 1);
}

Value Fields::operator()(const Value& n) const {
  if (count_ == 0) return 0;
  if (whole_) return Field(0);
  const double number = std::round(n.Real());
  // A whole real (the game's every field number) is its own field number;
  // anything else is one when it equals the nearest whole number.
  const bool whole = n.Raw()->IsReal() && n.Raw()->real == number;
  if (!(whole || Value(number) == n) || number < 1 || number > double(count_)) return 0;
  return Field(size_t(number) - 1);
}

}  // namespace game
