// The whole client switching release mode: qel_release_mode(1) binds the
// ds_grid accessors and the fourteen vertex writers to their unchecked entry
// points, qel_release_mode(0) binds the checked ones again, and only the
// checked mode warns of a grid that mixes strings and numbers.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(ReleaseModeRun, SwapsTheCheckedBuiltinsAndBack) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_release"), game));
  const GatheredRun run = RunGathered(dir, game, 3);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("runtime error:"), std::string::npos) << run.out;  // UBSan
  EXPECT_NE(run.out.find("release mode swapped 16 of 16, restored 16\n"), std::string::npos) << run.out;
  // Checked, released, checked again: two warnings of the three maxima.
  EXPECT_EQ(Occurrences(run.out, "ds_grid_get_max called on grid with mix of strings and numerical values"), 2u)
      << run.out;
}

}  // namespace
