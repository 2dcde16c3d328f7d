// Outside input applied by a whole client: runtime errors raised while a
// server's message is applied become one debug line each and drop only that
// message and what it made; the game goes on, and its own errors keep the runner's report
// with a call chain as it stands (tests/runner/client/outside_input_units.cpp).
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(OutsideInput, ErrorsInsideAMessageDropItAndTheGameGoesOn) {
  ScratchDir dir;
  const std::string game = dir / "courier.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_courier"), game));
  const GatheredRun run = RunGathered(dir, game, 3);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Occurrences(run.out,
                        "message 90 SECRET_FOUND: runtime error \"string_set_byte_at : index beyond end of "
                        "string\"; the message is dropped\n"),
            3u)
      << run.out;
  EXPECT_EQ(Occurrences(run.out, "message 7 FATAL: runtime error \""), 3u) << run.out;
  EXPECT_EQ(Occurrences(run.out, "The server says stop."), 3u) << run.out;  // in that line only
  EXPECT_EQ(Occurrences(run.out, "a plain message\n"), 3u) << run.out;
  // The instance a dropped message made is gone with it: one courier.
  EXPECT_EQ(Occurrences(run.out, "courier applied 0 0 1 0, couriers 1\n"), 3u) << run.out;
  // Nothing after the error ran.
  EXPECT_EQ(run.out.find("went on"), std::string::npos) << run.out;
  // The game's own error is reported as ever, the chain being the unit alone.
  EXPECT_EQ(Occurrences(run.out, "Trying to draw non-existing sprite."), 3u) << run.out;
  EXPECT_NE(run.out.find("called from - qel_Object_obj_courier_Step_0 (line 12)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("called from - qel_Script_courier_mark_slot"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("FATAL ERROR"), std::string::npos) << run.out;
}

}  // namespace
