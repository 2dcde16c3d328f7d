// Gamepads in the real client: test units plug one of SDL's virtual game
// controllers in, read it through the gamepad builtins while the player holds
// the stick up and A, and hear the pad discovered and lost as system events.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string PadGame() {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_pads", "window_width": 320, "window_height": 240,
                        "feature_flags": 4},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_pads", "events": [
      {"type": 0, "subtype": 0, "code": "qel_Object_obj_pads_Create_0"},
      {"type": 3, "subtype": 0, "code": "qel_Object_obj_pads_Step_0"},
      {"type": 7, "subtype": 75, "code": "qel_Object_obj_pads_Other_75"}]}],
    "rooms": [{"name": "rm_pads", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_pads"}]}]
  })";
}

TEST(GamepadRun, TheGameReadsAVirtualPadAndHearsItComeAndGo) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(PadGame(), game));
  const std::string console = dir / "console.log";
  const RunResult run = testing_support::Run(Quote(VESK_TEST_CLIENT) + " --frames 20 -headless -game " + Quote(game) +
                                             " -output " + Quote(console));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Step N reads what the pad did up to step N - 1: the stick fully up reads
  // about -1, A is pressed for one step, held, then released for one step.
  EXPECT_EQ(ReadFile(console),
            "plugged 1\n"
            "step 1 connected 1 up 0 a 0 pressed 0 released 0\n"
            "system event gamepad discovered pad 0 Xbox 360 Controller (XInput STANDARD GAMEPAD)\n"
            "step 2 connected 1 up 0 a 0 pressed 0 released 0\n"
            "step 3 connected 1 up -1.0000 a 1 pressed 1 released 0\n"
            "step 4 connected 1 up -1.0000 a 1 pressed 0 released 0\n"
            "step 5 connected 1 up 0 a 0 pressed 0 released 1\n"
            "step 6 connected 1 up 0 a 0 pressed 0 released 0\n"
            "step 7 connected 0 up 0 a 0 pressed 0 released 0\n"
            "system event gamepad lost pad 0 \n"
            "step 8 connected 0 up 0 a 0 pressed 0 released 0\n");
}

}  // namespace
