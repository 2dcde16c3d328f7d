// A whole client started with no game: no container of its own, no "-game"
// and no data.win beside it. On the desktop it asks for one in the open-file
// dialog (zenity; here a stand-in on PATH that records how it was started
// and answers as the test says); headless, with no one to answer, or without
// zenity, it says how to name a game and exits with code 1. The dialog tests
// need a display: without one they skip, and ctest runs them inside
// xvfb-run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "one_object_game.h"
#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

constexpr const char* kNoGame = "No game file: pass -game <file>, or put data.win beside the executable";

class GameChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = dir_ / "chosen.win";
    ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_walker"), game_));
    folder_ = dir_ / "bin";
    std::filesystem::create_directories(folder_);
  }

  // A zenity on PATH that writes its arguments, one a line, and answers
  // `answer` with exit code `code`.
  void StandInZenity(const std::string& answer, int code) {
    const std::string script = folder_ + "/zenity";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << Quote(arguments()) << "\nprintf '%s\\n' "
                          << Quote(answer) << "\nexit " << code << "\n";
    chmod(script.c_str(), 0755);
  }

  // The client with PATH holding only the stand-in's folder, started with
  // no game; `setting` goes into its environment.
  RunResult RunWithoutGame(const std::string& setting, const std::string& options = "") {
    return testing_support::Run("PATH=" + Quote(folder_) + " VESK_WINDOW=sdl " + setting + " " +
                                Quote(VESK_TEST_CLIENT) + " --frames 2 -noerrors " + options);
  }

  std::string arguments() const { return dir_ / "zenity.args"; }
  bool ZenityRan() const { return std::filesystem::exists(arguments()); }

  ScratchDir dir_;
  std::string game_, folder_;
};

using GameChooserWindow = GameChooser;

TEST_F(GameChooserWindow, TheGamePickedInTheOpenFileDialogRuns) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  StandInZenity(game_, 0);
  const RunResult run = RunWithoutGame("VESK_DIALOG=");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TraceLines(run.output),
            "frame 0 qel_Object_obj_walker_Step_0 100001\n"
            "frame 1 qel_Object_obj_walker_Step_0 100001\n")
      << run.output;
  // An open dialog (no save, no overwrite question) for every file.
  EXPECT_EQ(ReadFile(arguments()), "--file-selection\n--file-filter=All Files (*.*) | *.*\n");
}

TEST_F(GameChooserWindow, ACancelledDialogEndsTheRunWithCodeOne) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  StandInZenity("", 1);
  const RunResult run = RunWithoutGame("VESK_DIALOG=");
  EXPECT_TRUE(ZenityRan());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(TraceLines(run.output), "") << run.output;
}

// No dialog can be shown: the message, and exit code 1, with no frame run.
TEST_F(GameChooser, WithNoOneToAskTheClientSaysHowToNameAGame) {
  struct Case {
    const char* what;
    bool zenity;
    const char* setting;
    const char* options;
  };
  for (const Case& c :
       {Case{"headless", true, "VESK_DIALOG=", "-headless"}, Case{"no one to answer", true, "VESK_DIALOG=headless", ""},
        Case{"no zenity", false, "VESK_DIALOG=", ""}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(arguments());
    std::filesystem::remove(folder_ + "/zenity");
    if (c.zenity) StandInZenity(game_, 0);
    const RunResult run = RunWithoutGame(c.setting, c.options);
    EXPECT_FALSE(ZenityRan());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(kNoGame), std::string::npos) << run.output;
    EXPECT_EQ(TraceLines(run.output), "") << run.output;
  }
}

}  // namespace
