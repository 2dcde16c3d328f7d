// The debug side file beside a game file: where it is looked for, how its
// chunks are located, refusal of a file whose framing is wrong, and a whole
// client that reads it before the game file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/debug_side_file.h"
#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A FORM of (tag, body) chunks; `lengthDelta` skews the FORM length.
std::vector<uint8_t> Form(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                          int32_t lengthDelta = 0) {
  std::vector<uint8_t> out = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  for (const auto& [tag, body] : chunks) {
    out.insert(out.end(), tag.begin(), tag.end());
    PutU32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  const uint32_t length = uint32_t(int64_t(out.size()) - 8 + lengthDelta);
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) PutU32(out, w);
  return out;
}

TEST(DebugSideFile, NamedAfterTheGameFileWithItsOwnExtension) {
  const struct {
    const char* game;
    const char* side;
  } cases[] = {
      {"/games/rogue/data.win", "/games/rogue/data.zrdebug"},
      {"game.v2.win", "game.v2.zrdebug"},
      {"/games/my.folder/data", ""},  // a "." in a folder's name is no extension
      {"data", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DebugSideFile_PathFor(c.game), c.side) << c.game;
}

TEST(DebugSideFile, LocatesItsThreeChunksAndPassesOverOthers) {
  DebugSideFile side;
  ASSERT_TRUE(DebugSideFile_Read(Form({{"DBGI", Words({2, 10, 20})},
                                       {"XTRA", Words({7})},
                                       {"SCPT", Words({1, 5})},
                                       {"INST", Words({3, 0xAA, 0xBB, 0xCC})}}),
                                 &side));
  // FORM header 8, DBGI header 8, then the first word.
  EXPECT_EQ(side.debugInfoOffset, 20u);
  EXPECT_EQ(side.debugInfoLength, 8u);
  EXPECT_EQ(side.data.U32(side.debugInfoOffset), 10u);
  EXPECT_EQ(side.data.U32(side.scriptInfoOffset), 5u);
  EXPECT_EQ(side.scriptInfoLength, 4u);
  EXPECT_EQ(side.instanceCount, 3u);
  EXPECT_EQ(side.instanceNamesLength, 12u);
  EXPECT_EQ(side.data.U32(side.instanceNamesOffset), 0xAAu);
}

TEST(DebugSideFile, BadFramingOrShortChunksAreRefusedWithoutReadingPastTheEnd) {
  DebugSideFile side;
  EXPECT_FALSE(DebugSideFile_Read(Form({{"DBGI", Words({1, 2})}}, 4), &side));
  EXPECT_TRUE(side.data.Empty());
  EXPECT_FALSE(DebugSideFile_Read({'F', 'O', 'R'}, &side));
  // A chunk that claims more bytes than the file holds.
  std::vector<uint8_t> overrun = Form({{"INST", Words({1, 2})}});
  overrun[12] = 200;
  EXPECT_FALSE(DebugSideFile_Read(overrun, &side));
  // Empty or one-word chunks locate nothing.
  ASSERT_TRUE(DebugSideFile_Read(Form({{"DBGI", {}}, {"INST", {1, 0}}, {"SCPT", Words({4})}}), &side));
  EXPECT_EQ(side.debugInfoOffset, 0u);
  EXPECT_EQ(side.instanceCount, 0u);
  EXPECT_EQ(side.scriptInfoLength, 0u);
}

// The client reads the side file beside its game file before the game file
// itself; a broken side file is passed over and the game still runs.
TEST(DebugSideFileRun, TheClientReadsItBeforeTheGameAndIgnoresABrokenOne) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SmallGame(), game));
  WriteBytes(dir / "game.zrdebug", Form({{"DBGI", Words({1, 0})}, {"INST", Words({0})}}));
  const std::string log = dir / "debug.log";
  RunResult run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string text = ReadFile(log);
  const size_t dbgi = text.find("Process Chunk: DBGI   8\n");
  ASSERT_NE(dbgi, std::string::npos) << text;
  EXPECT_LT(text.find("Process Chunk: INST   4\n"), text.find("Reading File "));
  EXPECT_LT(dbgi, text.find("Reading File "));

  WriteBytes(dir / "game.zrdebug", Form({{"DBGI", Words({1, 0})}}, 12));
  const std::string brokenLog = dir / "broken.log";
  run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(brokenLog));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  text = ReadFile(brokenLog);
  EXPECT_NE(text.find("Debug side file ignored"), std::string::npos) << text;
  EXPECT_EQ(text.find("Process Chunk: DBGI"), std::string::npos);
}

}  // namespace
