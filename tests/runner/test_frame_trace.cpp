// Whole runs on a written game file: the event trace of the first frames
// follows the step order; an instance made in a pass is left out of that pass.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string WalkerGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_trace", "display_name": "Vesk trace",
               "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_walker",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_walker_Create_0"},
                            {"type": 2, "subtype": 0, "code": "qel_Object_obj_walker_Alarm_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_walker_Step_0"},
                            {"type": 3, "subtype": 1, "code": "qel_Object_obj_walker_Step_1"},
                            {"type": 3, "subtype": 2, "code": "qel_Object_obj_walker_Step_2"}]}],
    "rooms": [{"name": "rm_walk", "speed": 60,
               "instances": [{"x": 10, "y": 10, "object": "obj_walker", "id": 100001}]}]
  })";
}

// The trace lines of the output, without the runner's other output.
std::string TraceLines(const std::string& output) {
  std::istringstream in(output);
  std::string line, trace;
  while (std::getline(in, line)) {
    if (line.rfind("frame ", 0) == 0) trace += line + "\n";
  }
  return trace;
}

TEST(FrameTrace, TheFirstFramesRunTheirPassesInOrder) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(WalkerGame(), game, dir / "layout.json"));
  const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Each walker's Create starts alarm 0 at 1. The walker made in an alarm
  // pass is left out of that pass (its alarm does not count down there) but
  // takes part in the later passes of the frame; its alarm fires a frame on.
  EXPECT_EQ(TraceLines(run.output),
            "frame 0 qel_Object_obj_walker_Create_0 100001\n"
            "frame 0 qel_Object_obj_walker_Step_1 100001\n"
            "frame 0 qel_Object_obj_walker_Alarm_0 100001\n"
            "frame 0 qel_Object_obj_walker_Create_0 100002\n"
            "frame 0 qel_Object_obj_walker_Step_0 100001\n"
            "frame 0 qel_Object_obj_walker_Step_0 100002\n"
            "frame 0 qel_Object_obj_walker_Step_2 100001\n"
            "frame 0 qel_Object_obj_walker_Step_2 100002\n"
            "frame 1 qel_Object_obj_walker_Step_1 100001\n"
            "frame 1 qel_Object_obj_walker_Step_1 100002\n"
            "frame 1 qel_Object_obj_walker_Alarm_0 100002\n"
            "frame 1 qel_Object_obj_walker_Create_0 100003\n"
            "frame 1 qel_Object_obj_walker_Step_0 100001\n"
            "frame 1 qel_Object_obj_walker_Step_0 100002\n"
            "frame 1 qel_Object_obj_walker_Step_0 100003\n"
            "frame 1 qel_Object_obj_walker_Step_2 100001\n"
            "frame 1 qel_Object_obj_walker_Step_2 100002\n"
            "frame 1 qel_Object_obj_walker_Step_2 100003\n");
}

}  // namespace
