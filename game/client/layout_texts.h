// Where a layout's texts lie: how many texts a run of layout words lays,
// and how many come before its first counted group and in each of its rows
// (systems/message_layout.h has the grammar). The dispatch table places
// the numbers of a message's texts by them, at compile time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace game::dispatch_table {

// How many texts a run of layout words lays, a counted group being none
// ("s 2*u32 3*s": four).
constexpr size_t TextsOf(std::string_view words) {
  size_t texts = 0;
  for (size_t i = 0; i < words.size();) {
    const size_t end = std::min(words.find(' ', i), words.size());
    const std::string_view word = words.substr(i, end - i);
    const size_t star = word.find('*');
    if (word.find('[') == std::string_view::npos && word.substr(star == std::string_view::npos ? 0 : star + 1) == "s") {
      size_t repeat = star == std::string_view::npos ? 1 : 0;
      for (size_t d = 0; d < star && star != std::string_view::npos; ++d) repeat = repeat * 10 + size_t(word[d] - '0');
      texts += repeat;
    }
    i = end + 1;
  }
  return texts;
}

// A layout's parts about its first counted group: the words before the
// group's count, the group's own words, and the words after it (the group
// itself when the layout has none).
struct LayoutParts {
  std::string_view before, group, after;
};
constexpr LayoutParts PartsOf(std::string_view layout) {
  const size_t open = layout.find('[');
  if (open == std::string_view::npos) return {layout, {}, {}};
  const size_t count = layout.rfind(' ', open);
  const size_t close = layout.find(']', open);
  const std::string_view before = count == std::string_view::npos ? std::string_view() : layout.substr(0, count);
  if (close == std::string_view::npos) return {before, layout.substr(open + 1), {}};
  return {before, layout.substr(open + 1, close - open - 1), layout.substr(close + 1)};
}

// How many texts a layout lays before its first counted group (the texts
// whose place in the message the layout alone fixes).
constexpr size_t LeadingTexts(std::string_view layout) { return TextsOf(PartsOf(layout).before); }
// How many texts each row of its first counted group lays.
constexpr size_t RowTexts(std::string_view layout) { return TextsOf(PartsOf(layout).group); }

}  // namespace game::dispatch_table
