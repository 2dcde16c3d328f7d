// Texts cut once at a one-byte delimiter, each field made a string when it
// is asked for.
#include <cmath>
#include <string>
#include <string_view>

#include "systems/game_code.h"
#include "text/delimited_scan.h"
#include "text/words.h"

namespace game {

Fields::Fields(const Value& text, char delimiter) { Cut(text, delimiter); }

Fields::Fields(const Fields& records, int n, char delimiter) {
  // A field the records lack (the real 0), one of a damaged text (read
  // otherwise than its bytes) and a whole text shared are cut from the
  // field asked for, as it stands.
  const bool inRecords = records.whole_ || (n >= 1 && size_t(n) <= records.count_);
  if (records.byCharacters_ || records.shared_ || !inRecords) {
    Cut(records(n), delimiter);
    return;
  }
  // A field of a text whose characters all stand is whole characters that
  // stand too (the delimiter's byte lies inside none): it is cut where it
  // lies, in the records' text.
  text_ = records.text_;
  const size_t i = records.whole_ ? 0 : size_t(n) - 1;
  const size_t start = i == 0 ? 0 : records.End(i - 1) + 1;
  const std::string_view field = records.all_.substr(start, records.End(i) - start);
  if (field.empty()) return;
  oneByte_ = records.oneByte_ || CharactersAsTheyStand(field) == field.size();
  CutStanding(field, delimiter, false);
}

void Fields::Cut(const Value& text, char delimiter) {
  text_ = text.IsString() ? text : string(text);  // a string shares its record, uncopied
  // Cut where it lies: the text ends at its first zero byte, so no field
  // holds one.
  const std::string_view all(text_.Text());
  if (all.empty()) return;
  // A text whose characters all stand as their bytes do is cut at the
  // delimiter's bytes; a damaged one is read character by character.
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
  size_t start = 0;
  for (size_t at = all.find(delimiter); at != std::string_view::npos; at = all.find(delimiter, start)) {
    AddEnd(at);
    start = at + 1;
  }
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

Value Fields::Field(size_t i) const {
  if (shared_) return text_;
  const size_t start = i == 0 ? 0 : End(i - 1) + 1;
  return Value::OfWholeText(all_.substr(start, End(i) - start), oneByte_);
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
