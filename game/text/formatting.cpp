// Formatting scripts of the windows, the chat commands and the circle data.
// Numbers become texts through the runner's `string` (a whole number without
// a fraction, any other with two decimals), as everywhere in the game.
#include "text/formatting.h"

#include <string>

#include "systems/game_code.h"

namespace game {
namespace {

// A value's text, "0" in front when that text is one character long.
Value TwoDigits(const Value& v) {
  const Value text = string(v);
  return string_length(text) == 1 ? "0" + text : text;
}

// A span of game steps (30 a second) in whole hours, minutes and seconds.
struct Clock {
  Value hours, minutes, seconds;
};
Clock ClockOf(const Value& steps) {
  const Value total = floor(steps / 30);
  const Value hours = floor(total / 3600);
  const Value rest = total - hours * 3600;
  const Value minutes = floor(rest / 60);
  return {hours, minutes, rest - minutes * 60};
}

// " 1 Day " / " 2 Days ": a part that is zero or less adds nothing.
std::string Part(const Value& amount, const char* one, const char* many) {
  if (amount > 1) return std::string(string(amount).Text()) + many;
  if (amount == 1) return std::string(string(amount).Text()) + one;
  return "";
}

}  // namespace

GAME_SCRIPT(format_commas) {
  Value text = string(args[0]);
  int length = string_length(text).Int();
  for (int k = (length - 1) / 3; k > 0; --k) {
    text = string_insert(",", text, length - 2);
    length -= 3;
  }
  return text;
}

GAME_SCRIPT(format_time) {
  const Clock c = ClockOf(args[0]);
  return TwoDigits(c.hours) + ":" + TwoDigits(c.minutes) + ":" + TwoDigits(c.seconds);
}

GAME_SCRIPT(format_timetil) {
  const Value minutes = args[0];
  const Value days = floor(minutes / 1440);
  const Value rest = minutes - days * 1440;
  const Value hours = floor(rest / 60);
  const Value mins = floor(rest - hours * 60);
  return Part(days, " Day ", " Days ") + Part(hours, " Hour ", " Hours ") + Part(mins, " Minute", " Minutes");
}

GAME_SCRIPT(time_format) {
  const Clock c = ClockOf(args[0]);
  return string(string(c.hours) + ":" + TwoDigits(c.minutes) + ":" + TwoDigits(c.seconds));
}

GAME_SCRIPT(minsec) {
  const Value s = floor(args[0]);
  Value m = floor(div(s, 60));
  Value sec = floor(s - m * 60);
  if (m < 10) m = "0" + string(m);
  if (sec < 10) sec = "0" + string(sec);
  return string(m) + ":" + string(sec);
}

GAME_SCRIPT(to_roman) {
  struct Numeral {
    int value;
    const char* text;
  };
  static constexpr Numeral kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                          {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                          {5, "V"},    {4, "IV"},   {1, "I"}};
  double n = real(floor(args[0])).Real();
  std::string roman;
  if (n <= 0) return roman;
  // Greedy: as many of each numeral as fit, largest first. No upper limit:
  // thousands are written as repeated "M".
  for (const Numeral& numeral : kNumerals) {
    const double count = std::floor(n / numeral.value);
    n -= count * numeral.value;
    for (double i = 0; i < count; ++i) roman += numeral.text;
  }
  return roman;
}

GAME_SCRIPT(trim_text) {
  // Blanks are tab, line feed, vertical tab, form feed, carriage return and
  // space; each is one byte, and no byte of a longer character is one.
  const std::string text = string(args[0]).Text();
  auto blank = [](char c) { return (c > 8 && c < 14) || c == ' '; };
  size_t left = 0, right = text.size();
  while (left < right && blank(text[left])) ++left;
  while (right > left && blank(text[right - 1])) --right;
  return text.substr(left, right - left);
}

}  // namespace game
