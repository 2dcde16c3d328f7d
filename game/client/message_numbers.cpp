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

}  // namespace

NumberRange range_of(WorldNumber kind) {
  switch (kind) {
    case WorldNumber::kPlace: return {-16777216, 16777216};
    case WorldNumber::kSpeed: return {-1000, 1000};
    case WorldNumber::kGravity: return {0, 100};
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
  const NumberRange range = range_of(field.kind);
  *problem = "its " + std::string(field.name) + " (" + ShortestForm(value) + ") lies outside " +
             ShortestForm(range.least) + " to " + ShortestForm(range.most);
  return false;
}

bool numbers_fit_the_world(std::span<const NumberInText> numbers, const Incoming& in, std::string* problem) {
  for (const NumberInText& number : numbers) {
    // The table names only texts the check keeps (message_table.cpp).
    const Value* text = in.found_text(number.text);
    if (text != nullptr && !field_fits_the_world(number.field, *text, problem)) return false;
  }
  return true;
}

}  // namespace game
