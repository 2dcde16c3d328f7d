#include "client/message_numbers.h"

#include <charconv>
#include <cmath>

#include "systems/game_code.h"
#include "text/words.h"

namespace game {

namespace {

// A number in the shortest form that reads back as it, whatever the locale.
std::string ShortestForm(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// The number as the handler reads it: real() of the text or of its field.
double NumberOf(const NumberInField& field, const Value& text) {
  if (field.word == 0) return real_of(text).Real();
  return real_of(Fields(text, field.delimiter)(int(field.word))).Real();
}

// "its <what> (<value>) lies outside <least> to <most>", or, for a kind
// that takes every finite number, "... is not finite".
std::string Outside(std::string_view what, WorldNumber kind, double value) {
  const NumberRange range = range_of(kind);
  const std::string named = "its " + std::string(what) + " (" + ShortestForm(value) + ")";
  if (!std::isfinite(range.least) && !std::isfinite(range.most)) return named + " is not finite";
  return named + " lies outside " + ShortestForm(range.least) + " to " + ShortestForm(range.most);
}

// Whether `when` holds in the message: its text is one of the words (or,
// `unless`, none of them).
bool Holds(const WhenText& when, const Incoming& in) {
  if (when.text == 0) return true;
  const Value* text = in.found_text(when.text);
  bool listed = false;
  if (text != nullptr && text->IsString()) {
    for (const std::string_view word : when.words) listed = listed || text->Text() == word;
  }
  return listed != when.unless;
}

// Walks the texts of a message's rows, checking the numbers of each row's
// texts as it passes them; the first that does not fit is kept.
class RowTextChecks final : public TextSink {
 public:
  explicit RowTextChecks(const RowNumbers& rows) : rows_(rows) {}

  size_t Text(std::span<const uint8_t> bytes, size_t start) override {
    const size_t zero = text_end(bytes, start);
    const size_t index = texts_++;
    if (index < rows_.leading || !problem_.empty() || zero == bytes.size()) return zero;
    const size_t row = (index - rows_.leading) / rows_.per_row;
    const size_t text = (index - rows_.leading) % rows_.per_row + 1;
    Value found;
    for (const NumberInText& number : rows_.numbers) {
      if (number.text != text) continue;
      if (found.IsUndefined()) {
        found = Value::OfWholeText(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, zero - start));
      }
      const double value = NumberOf(number.field, found);
      if (fits_the_world(number.field.kind, value)) continue;
      problem_ =
          Outside(std::string(number.field.name) + " in row " + std::to_string(row + 1), number.field.kind, value);
      break;
    }
    return zero;
  }

  const std::string& problem() const { return problem_; }

 private:
  const RowNumbers& rows_;
  size_t texts_ = 0;
  std::string problem_;
};

}  // namespace

NumberRange range_of(WorldNumber kind) {
  switch (kind) {
    case WorldNumber::kPlace: return {-4294967296, 4294967296};
    case WorldNumber::kSpeed: return {-1000, 1000};
    case WorldNumber::kGravity: return {0, 100};
    case WorldNumber::kFacing: return {-1, 1};
    case WorldNumber::kAnimationSpeed: return {-1000, 1000};
    case WorldNumber::kSpeedFactor: return {-100, 100};
    case WorldNumber::kPlayerMotion: return {-HUGE_VAL, HUGE_VAL};
  }
  return {0, 0};
}

bool fits_the_world(WorldNumber kind, double value) {
  const NumberRange range = range_of(kind);
  return std::isfinite(value) && value >= range.least && value <= range.most;
}

bool field_fits_the_world(const NumberInField& field, const Value& text, std::string* problem) {
  const double value = NumberOf(field, text);
  if (fits_the_world(field.kind, value)) return true;
  *problem = Outside(field.name, field.kind, value);
  return false;
}

bool numbers_fit_the_world(std::span<const NumberInText> numbers, const Incoming& in, std::string* problem) {
  for (const NumberInText& number : numbers) {
    // The table names only texts the check keeps (message_table_checks.h).
    const Value* text = in.found_text(number.text);
    if (text != nullptr && Holds(number.when, in) && !field_fits_the_world(number.field, *text, problem)) return false;
  }
  return true;
}

bool rows_fit_the_world(const RowNumbers& rows, std::string_view layout, const Incoming& in, std::string* problem) {
  if (rows.numbers.empty()) return true;
  RowTextChecks checks(rows);
  in.walk_texts(layout, &checks);
  if (checks.problem().empty()) return true;
  *problem = checks.problem();
  return false;
}

}  // namespace game
