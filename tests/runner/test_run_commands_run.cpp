// The whole client on rooms made while the game runs, on the screen
// snapshot of the action builtins and on what the display builtins answer.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(RunCommandsRun, AMadeRoomIsEnteredWithItsInstanceAndTheScreenIsSaved) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_runcmd"), game));
  const GatheredRun run = RunGathered(dir, game, 4, "XDG_DATA_HOME=" + Quote(dir / "data"));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // The first room is 0: the made room is 1, its copy 2.
  EXPECT_NE(run.out.find("in __newroom1 width 500 at 7 9 count 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("copy __newroom2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Trying to save screen to empty image file name."), std::string::npos) << run.out;
  // A PNG of the window's size in the save area: the width and height words
  // of its header.
  const std::string png = ReadFile(dir / "data/vesk_test/snapshot.png");
  ASSERT_GT(png.size(), 24u) << run.out;
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xF0", 8));  // 320 x 240
}

TEST(RunCommandsRun, AHeadlessRunOffersNoModesAndNoMultisampling) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_displaymodes"), game));
  const GatheredRun run = RunGathered(dir, game, 2);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("display_aa 0 test 0 set 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Display mode 1024x768 0Hz 0 bits not offered"), std::string::npos) << run.out;
}

}  // namespace
