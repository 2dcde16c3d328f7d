// The loader hands each object of a game built for the client's units the
// count of variables its code names (the units' table), and no count to an
// object the table does not name.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(VariableCountsRun, EachObjectTheTableNamesHasItsCountAndNoOtherOne) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_variable_counts", "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [
      {"name": "obj_uncounted", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_uncounted_Create_0"}]},
      {"name": "obj_counted", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_counted_Create_0"}]}],
    "rooms": [{"name": "rm_counts", "instances": [{"x": 0, "y": 0, "object": "obj_counted"}]}]
  })",
                            game));
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("obj_counted: room for 40\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("obj_uncounted: room for 0\n"), std::string::npos) << run.output;
}

}  // namespace
