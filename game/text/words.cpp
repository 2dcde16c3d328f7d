// Fields of delimited texts. Nearly every part of the game reads the
// server's texts through get_word, so its contract is exact: fields count
// from 1, a missing field is the real 0 (not a text), and the scan position
// is left in the caller's `s`.
#include "text/words.h"

#include <cmath>
#include <string>

#include "systems/game_code.h"
#include "text/characters.h"

namespace game {

GAME_VARS(s);

GAME_SCRIPT(get_word) {
  // The delimiter code is read back from its text form, as the game does.
  const std::string delimiter = chr(Value(string(args[2])).Real()).Text();
  // A delimiter appended to the text closes its last field.
  const std::string scanned = std::string(string(args[0]).Text()) + delimiter;
  const auto characters = Characters(scanned);
  if (characters.size() <= 1) return 0;
  int delimiters = 0;
  for (std::string_view c : characters) delimiters += c == delimiter ? 1 : 0;
  if (delimiters == 1) return std::string(scanned, 0, scanned.size() - delimiter.size());

  const Value field = args[1];
  int count = 0;
  size_t wordStart = 0;  // byte offset of the field being read
  size_t offset = 0;
  for (size_t position = 1; position <= characters.size(); ++position) {
    const std::string_view c = characters[position - 1];
    offset += c.size();
    if (c != delimiter) continue;
    ++count;
    if (Value(count) == field) {
      me[s] = double(position);
      return std::string(scanned, wordStart, offset - c.size() - wordStart);
    }
    wordStart = offset;
  }
  me[s] = double(characters.size() + 1);
  return 0;
}

Fields::Fields(const Value& text, char delimiter) {
  const std::string all = string(text).Text();
  if (all.empty()) return;
  size_t start = 0;
  for (size_t at = all.find(delimiter); at != std::string::npos; at = all.find(delimiter, start)) {
    fields_.emplace_back(all.substr(start, at - start));
    start = at + 1;
  }
  whole_ = fields_.empty();
  fields_.emplace_back(all.substr(start));
}

Value Fields::operator()(const Value& n) const {
  if (fields_.empty()) return 0;
  if (whole_) return fields_[0];
  const double number = std::round(n.Real());
  if (!(Value(number) == n) || number < 1 || number > double(fields_.size())) return 0;
  return fields_[size_t(number) - 1];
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
