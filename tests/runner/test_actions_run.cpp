// Whole runs calling action builtins from the game's units: the relative
// flag within an event and its reset for the next, the lives counter's
// no-more-lives event, and a burst through the action particle slots.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(ActionsRun, CountersEventsAndParticleSlotsFromUnits) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_actions", "display_name": "Vesk actions",
               "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_actions", "depth": 0,
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_actions_Create_0"},
                            {"type": 7, "subtype": 6, "code": "qel_Object_obj_actions_Other_6"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_actions_Step_0"}]}],
    "rooms": [{"name": "rm_actions", "speed": 30,
               "instances": [{"x": 0, "y": 0, "object": "obj_actions"}]}]
  })",
                            game));
  const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  const size_t noMore = out.find("action no more lives\n");
  const size_t lives = out.find("action lives 1 particles 4\n");
  ASSERT_NE(noMore, std::string::npos) << out;
  ASSERT_NE(lives, std::string::npos) << out;
  EXPECT_LT(noMore, lives);
  EXPECT_EQ(out.find("action no more lives\n", noMore + 1), std::string::npos) << out;
  // Two steps, each setting the score to 10 (never 20).
  size_t steps = 0;
  for (size_t at = out.find("action score 1 number 1\n"); at != std::string::npos;
       at = out.find("action score 1 number 1\n", at + 1))
    ++steps;
  EXPECT_EQ(steps, 2u) << out;
}

}  // namespace
