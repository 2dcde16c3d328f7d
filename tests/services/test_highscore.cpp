// The high-score table: insertion order, the file's layout, and files that
// are refused or cut short.
#include "services/highscore.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_fixture.h"

namespace {

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

class HighScore : public ::testing::Test {
 protected:
  void SetUp() override {
    HighScore_Settings() = HighScoreSettings{};
    HighScore_Init();
  }
  static bool Load(const std::string& bytes) {
    return HighScore_Deserialise(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

TEST_F(HighScore, EqualScoresRankBelowAndTheTenthFallsOff) {
  EXPECT_EQ(HighScore_Add("a", 100), 1);
  EXPECT_EQ(HighScore_Add("b", 100), 2);
  EXPECT_EQ(HighScore_Add("c", 0), 0);  // beats no entry
  for (int i = 0; i < 9; ++i) HighScore_Add("x", 50 + i);
  EXPECT_EQ(HighScore_GetName(10), "x");
  EXPECT_EQ(HighScore_GetScore(10), 51);  // 50 was pushed out
  EXPECT_TRUE(HighScore_Changed());
  HighScore_Settings().nobody = "nobody here";
  HighScore_Clear();
  EXPECT_EQ(HighScore_GetName(1), "nobody here");
  EXPECT_EQ(HighScore_GetName(0), "");
  EXPECT_EQ(HighScore_GetScore(11), 0);
}

TEST_F(HighScore, NamesArePaddedToFourWithF0) {
  HighScore_SetEntry(1, "fives", 7);
  HighScore_SetEntry(2, "four", -1);
  HighScore_SetEntry(3, nullptr, 3);
  const std::string bytes = HighScore_Serialise();
  EXPECT_EQ(bytes.substr(8, 16), U32(5) + "fives\xF0\xF0\xF0" + U32(7));
  EXPECT_EQ(bytes.substr(24, 12), U32(4) + "four" + U32(uint32_t(-1)));
  EXPECT_EQ(bytes.substr(36, 8), U32(0) + U32(3));
  EXPECT_EQ(bytes.substr(4, 4), U32(uint32_t(bytes.size())));
  HighScore_Init();
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(HighScore_GetName(1), "fives");
  EXPECT_EQ(HighScore_GetScore(2), -1);
  EXPECT_EQ(HighScore_GetName(3), "");  // an empty name comes back as none
  EXPECT_EQ(HighScore_GetScore(3), 3);
  EXPECT_FALSE(HighScore_Changed());
}

TEST_F(HighScore, RefusedAndCutFilesKeepWhatTheyCannotGive) {
  HighScore_SetEntry(1, "keep", 1);
  const std::string entry = U32(3) + "new\xF0" + U32(9);
  const std::string tooLong = U32(257) + std::string(260, 'n') + U32(1);
  struct Case {
    std::string bytes;
    bool accepted;
    const char* first;
  } cases[] = {
      {"HISC" + U32(20) + entry, true, "new"},
      {"HISC" + U32(21) + entry, false, "keep"},                         // shorter than its stored length
      {"HISX" + U32(20) + entry, false, "keep"},                         // wrong magic
      {"HISC" + U32(19) + entry, true, "keep"},                          // the stored length cuts the entry
      {"HISC" + U32(8 + 264) + tooLong, true, "keep"},                   // a name over 256 bytes stops the reading
      {"HISC" + U32(20) + entry + std::string(4000, 0), false, "keep"},  // larger than any table
      {"HIS", false, "keep"},
  };
  for (const Case& c : cases) {
    HighScore_SetEntry(1, "keep", 1);
    EXPECT_EQ(Load(c.bytes), c.accepted) << c.bytes.size();
    EXPECT_EQ(HighScore_GetName(1), c.first) << c.bytes.size();
  }
}

// The table drawn in the current font on the recording device: the test font
// advances 10 a character and puts each glyph's quad 1 to the right of its pen.
class HighScoreDrawing : public text_testing::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    HighScore_Init();
  }
  void TearDown() override {
    HighScore_Init();
    TextTest::TearDown();
  }
};

TEST_F(HighScoreDrawing, PutsNamesLeftAndScoresRightAligned) {
  HighScore_SetEntry(1, "ann", 250);
  HighScore_Draw(0, 0, 100, 95);  // a row step of 9
  const auto quads = Quads();
  // "ann" and "250" (3 + 3), then "<nobody>" and "0" (8 + 1) in nine rows.
  ASSERT_EQ(quads.size(), 6u + 9u * 9u);
  struct Case {
    size_t quad;
    float x, y;
  };
  const Case cases[] = {
      {0, 1, 0},    {2, 21, 0},                // "ann" from x1
      {3, 71, 0},   {5, 91, 0},                // "250" ending at x2
      {6, 1, 9},    {13, 71, 9}, {14, 91, 9},  // "<nobody>", then "0" ending at x2
      {86, 91, 81},                            // the tenth row
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(quads[c.quad].x[0], c.x) << c.quad;
    EXPECT_FLOAT_EQ(quads[c.quad].y[0], c.y) << c.quad;
  }
}

}  // namespace
