// Laying text out in lines: breaks, wrapping, measuring, on the test font
// (letters advance 10, the space 5, "W" 30).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_loading.h"
#include "core/program.h"
#include "text_fixture.h"

namespace {

using namespace text_testing;

std::vector<std::u32string> LinesOf(const char* text, int32_t width) {
  TextLines lines;
  Text_SplitLines(text, width, &lines);
  std::vector<std::u32string> out;
  for (size_t i = 0; i < lines.Count(); ++i) out.emplace_back(lines.Line(i));
  return out;
}

struct SplitCase {
  const char* name;
  const char* text;
  int32_t width;
  bool hashBreaks;
  std::vector<std::u32string> lines;
};

class Layout : public TextTest {};

TEST_F(Layout, LinesBreakAndWrapAsTheGameExpects) {
  const SplitCase cases[] = {
      {"CR LF is one break", "A\r\nB", -1, false, {U"A", U"B"}},
      {"LF CR is one break", "A\n\rB", -1, false, {U"A", U"B"}},
      {"two LFs are two breaks", "A\n\nB", -1, false, {U"A", U"", U"B"}},
      {"a lone LF is one empty line", "\n", -1, false, {U""}},
      {"no empty last line", "A\n", -1, false, {U"A"}},
      {"empty text", "", -1, false, {}},
      {"hash breaks in first-generation games", "A#B", -1, true, {U"A", U"B"}},
      {"escaped hash draws a hash", "A\\#B", -1, true, {U"A#B"}},
      {"hash is text in second-generation games", "A#B", -1, false, {U"A#B"}},
      {"UTF-8 decoded", "\xC3\xA9t\xC3\xA9", -1, false, {U"\u00E9t\u00E9"}},
      // Wrapping: "AAA" is 30 wide, "AAA BBB" 65.
      {"two words at a width for one", "AAA BBB", 40, false, {U"AAA", U"BBB"}},
      {"both fit", "AAA BBB", 65, false, {U"AAA BBB"}},
      {"exact fit keeps the last character", "AAAA", 40, false, {U"AAAA"}},
      {"leading spaces kept, not measured", "   AAA", 30, false, {U"   AAA"}},
      {"spaces at the break are dropped", "AAA   BBB", 40, false, {U"AAA", U"BBB"}},
      {"spaces past the break start the next line", "AAA   BBB", 36, false, {U"AAA", U" BBB"}},
      {"a word longer than the width stays whole", "AAAAAA BB", 40, false, {U"AAAAAA", U"BB"}},
      {"long word after a short one", "A BBBBBB", 40, false, {U"A", U"BBBBBB"}},
      {"only CR breaks when wrapping", "AA\rBB", 100, false, {U"AA", U"BB"}},
      {"LF is kept in the line when wrapping", "AA\nBB", 100, false, {U"AA\nBB"}},
      {"a first character wider than the width ends the layout", "AA W AA", 25, false, {U"AA"}},
      {"width 0 stops at the first character", "  AB", 0, false, {}},
      {"trailing spaces dropped", "AAA    ", 100, false, {U"AAA"}},
  };
  for (const SplitCase& c : cases) {
    Game_SettingsToFill().secondGeneration = !c.hashBreaks;  // "#" breaks lines in older games
    EXPECT_EQ(LinesOf(c.text, c.width), c.lines) << c.name;
  }
  Game_SettingsToFill() = GameSettings{};
}

TEST_F(Layout, WidthIsTheWidestLineAndHeightCountsSeparations) {
  EXPECT_EQ(Text_Width("AB\nWAAA\nA", -1), 60);
  EXPECT_EQ(Text_Width("", -1), 0);
  EXPECT_EQ(Text_Width(nullptr, -1), 0);
  // Three lines with separation -1 in a font 15 high: 15 + 15 x 2.
  EXPECT_EQ(Text_Height("A\nB\nC", -1, -1), 45);
  EXPECT_EQ(Text_Height("A\nB\nC", 20, -1), 55);
  EXPECT_EQ(Text_Height("", -1, -1), 0);
  // Wrapped: two lines.
  EXPECT_EQ(Text_Height("AAA BBB", -1, 40), 30);
  EXPECT_EQ(Text_Width("AAA BBB", 40), 30);
  EXPECT_EQ(Text_StringWidth("Wi"), 34);
  EXPECT_EQ(Text_StringHeight("Wi"), 15);
}

TEST_F(Layout, ATextMeasuredAndDrawnAgainIsSplitOnce) {
  // An outlined, centred label: measured, then drawn nine times, each frame.
  std::string label(5000, 'A');
  label += "#B";
  const uint64_t before = Text_SplitCount();
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Text_Width(label.c_str(), -1), 50000);  // "#" breaks lines in older games
    for (int pass = 0; pass < 9; ++pass) Text_Draw(float(pass), 0, label.c_str(), -1, -1);
  }
  EXPECT_EQ(Text_SplitCount() - before, 1u);
  // Other bytes, another reading of "#" and wrapping each split anew, and
  // the answers follow.
  label[0] = 'W';
  EXPECT_EQ(Text_Width(label.c_str(), -1), 50020);
  Game_SettingsToFill().secondGeneration = true;  // "#" is a character
  EXPECT_EQ(Text_Width(label.c_str(), -1), 50040);
  Game_SettingsToFill() = GameSettings{};
  EXPECT_EQ(Text_Height("AAA BBB", -1, 40), 30);
  EXPECT_EQ(Text_Height("AAA BBB", -1, 40), 30);
  EXPECT_EQ(Text_SplitCount() - before, 5u);
}

TEST_F(Layout, MissingCharactersMeasureAsTheBoxOrNothing) {
  // No U+25AF in the test font: a missing character has no advance.
  EXPECT_EQ(Text_StringWidth("A\xE2\x82\xAC"
                             "A"),
            20);
  CFontKD* font = Font_Get(0);
  EXPECT_EQ(font->GetGlyph(0x25AF), nullptr);
  EXPECT_EQ(font->GetGlyph(0x20AC), nullptr);
}

TEST_F(Layout, AlignmentsStoreOnlyTheirThreeValues) {
  Text_SetHAlign(2);
  Text_SetVAlign(1);
  EXPECT_EQ(Text_GetHAlign(), 2);
  EXPECT_EQ(Text_GetVAlign(), 1);
  Text_SetHAlign(3);
  Text_SetVAlign(-1);
  EXPECT_EQ(Text_GetHAlign(), 0);
  EXPECT_EQ(Text_GetVAlign(), 0);
  // An invalid font selects the built-in one.
  EXPECT_FALSE(Text_SetFont(7));
  EXPECT_EQ(Text_GetFont(), -1);
  EXPECT_EQ(Text_WorkingFont()->fontName, "debug");
}

}  // namespace
