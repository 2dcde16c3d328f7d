// Gestures in the real client: test units tap twice and drag with the mouse,
// and the game's global gesture events see the taps, the double tap and the
// drag with their maps in event_data.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string TouchGame() {
  std::string events = R"({"type": 0, "subtype": 0, "code": "qel_Object_obj_touch_Create_0"},
                          {"type": 3, "subtype": 0, "code": "qel_Object_obj_touch_Step_0"})";
  for (int subtype = 64; subtype <= 68; ++subtype) {
    events += R"(, {"type": 13, "subtype": )" + std::to_string(subtype) +
              R"(, "code": "qel_Object_obj_touch_Gesture_)" + std::to_string(subtype) + R"("})";
  }
  return R"({"header": {"bytecode_version": 15, "major": 2, "game_name": "vesk_touch", "window_width": 320,
                        "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_touch", "events": [)" +
         events + R"(]}],
    "rooms": [{"name": "rm_touch", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_touch"}]}]
  })";
}

TEST(GestureRun, TapsADoubleTapAndADragReachTheGame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(TouchGame(), game));
  const std::string console = dir / "console.log";
  const RunResult run = testing_support::Run(Quote(VESK_TEST_CLIENT) + " --frames 30 -headless -game " + Quote(game) +
                                             " -output " + Quote(console));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(console),
            "tap at 50,60 tapcount 1 isflick -\n"
            "tap at 51,60 tapcount 2 isflick -\n"
            "double tap at 51,60 tapcount - isflick -\n"
            "drag start at 200,100 tapcount - isflick -\n"
            "dragging at 260,100 tapcount - isflick -\n"
            "drag end at 260,100 tapcount - isflick 0\n")
      << run.output;
}

}  // namespace
