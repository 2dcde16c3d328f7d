// Command-line tokens, options and launch links.
#include <gtest/gtest.h>

#include "runner/command_line.h"

namespace {

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { Runner_Options() = RunnerOptions{}; }
};

TEST_F(CommandLine, QuotedPathWithBlanksIsOneToken) {
  Runner_ParseCommandLine("vesk -game \"/games/my game/data.win\" -headless");
  EXPECT_EQ(Runner_Options().gamePath, "/games/my game/data.win");
  EXPECT_TRUE(Runner_Options().headless);
  const std::vector<std::string> expected{"vesk", "-game", "/games/my game/data.win", "-headless"};
  EXPECT_EQ(Runner_Parameters(), expected);
}

TEST_F(CommandLine, TokensSplitOnControlCharactersAndKeepUtf8) {
  Runner_ParseCommandLine("\t\x01 caf\xC3\xA9\x1Fna\xC3\xAFve  x");
  const std::vector<std::string> expected{"caf\xC3\xA9", "na\xC3\xAFve", "x"};
  EXPECT_EQ(Runner_Parameters(), expected);
}

TEST_F(CommandLine, OptionsAndValues) {
  Runner_ParseCommandLine(
      "vesk -noaudio -oldexec -output out.txt -debugoutput dbg.txt -sleepmargin 4 -audiodebug -manualvsync "
      "-profiledump prof.txt 30 unknown-token");
  const RunnerOptions& o = Runner_Options();
  EXPECT_TRUE(o.noAudio);
  EXPECT_FALSE(o.codeExecution);
  EXPECT_EQ(o.outputFile, "out.txt");
  EXPECT_EQ(o.debugOutputFile, "dbg.txt");
  EXPECT_EQ(o.sleepMargin, 4);
  EXPECT_TRUE(o.sleepMarginSet);
  EXPECT_EQ(o.debugFlags, 16);
  EXPECT_TRUE(o.manualVsync);
  EXPECT_EQ(o.profileDumpFile, "prof.txt");
  EXPECT_EQ(o.profileFrames, 30);
  EXPECT_EQ(Runner_Parameters().back(), "unknown-token");
}

TEST_F(CommandLine, SleepMarginWithoutValueIsZero) {
  Runner_ParseCommandLine("vesk -sleepmargin");
  EXPECT_EQ(Runner_Options().sleepMargin, 0);
}

TEST_F(CommandLine, DebugCountsOnlyBeforeAGamePath) {
  Runner_ParseCommandLine("vesk -debug -game a.win");
  EXPECT_TRUE(Runner_Options().debug);
  EXPECT_EQ(Runner_Options().debugFlags, 2);
  Runner_Options() = RunnerOptions{};
  Runner_ParseCommandLine("vesk -game a.win -debug");
  EXPECT_FALSE(Runner_Options().debug);
}

TEST_F(CommandLine, PerPassDefaultsAreRestoredOthersKept) {
  Runner_ParseCommandLine("vesk -noaudio -headless -game g.win");
  Runner_ParseCommandLine("vesk");
  EXPECT_FALSE(Runner_Options().noAudio);
  EXPECT_TRUE(Runner_Options().headless);
  EXPECT_EQ(Runner_Options().gamePath, "g.win");
}

TEST_F(CommandLine, LaunchLinks) {
  const struct {
    const char* token;
    const char* arguments;
  } cases[] = {
      {"vazuvizi://join/1234/", "join/1234"},
      {"vazuvizi:room=5", "room=5"},
      {"vazuvizi://", ""},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("vesk ") + c.token;
    Runner_ParseCommandLine(line.c_str());
    EXPECT_EQ(Runner_Options().launchArguments, c.arguments) << c.token;
  }
}

TEST_F(CommandLine, EmptyLineKeepsParameters) {
  Runner_ParseCommandLine("vesk a b");
  EXPECT_EQ(Runner_ParseCommandLine(""), 0);
  EXPECT_EQ(Runner_Parameters().size(), 3u);
}

TEST_F(CommandLine, JoinQuotesArgumentsWithBlanks) {
  const char* argv[] = {"vesk", "-game", "/a b/c.win", ""};
  EXPECT_EQ(Runner_JoinArguments(4, argv), "vesk -game \"/a b/c.win\" \"\"");
  Runner_ParseCommandLine(Runner_JoinArguments(3, argv).c_str());
  EXPECT_EQ(Runner_Options().gamePath, "/a b/c.win");
}

}  // namespace
