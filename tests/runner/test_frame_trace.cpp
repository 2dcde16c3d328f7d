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


// Two overlapping boxes with collision events against each other. `major`
// and `options` pick the collision mode the file asks for.
std::string BoxesGame(int major, const std::string& options) {
  return R"({
    "header": {"bytecode_version": 15, "major": )" + std::to_string(major) + R"(, "game_name": "vesk_boxes",
               "display_name": "Vesk boxes", "window_width": 320, "window_height": 240},
    "options": )" + options + R"(,
    "code": )" + ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 32, "height": 32, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 32, "height": 32, "target_width": 32, "target_height": 32,
                       "bound_width": 32, "bound_height": 32, "page": 0}],
    "sprites": [{"name": "spr_box", "width": 32, "height": 32, "bbox": [0, 0, 31, 31],
                 "collision_kind": 0, "frames": [0]}],
    "objects": [{"name": "obj_left", "sprite": 0,
                 "events": [{"type": 4, "subtype": 1, "code": "qel_Object_obj_left_Collision_obj_right"}]},
                {"name": "obj_right", "sprite": 0,
                 "events": [{"type": 4, "subtype": 0, "code": "qel_Object_obj_right_Collision_obj_left"}]}],
    "rooms": [{"name": "rm_boxes", "speed": 60,
               "instances": [{"x": 0, "y": 0, "object": "obj_left", "id": 100001},
                             {"x": 16, "y": 0, "object": "obj_right", "id": 100002}]}]
  })";
}

// The game file chooses the collision mode: the object pairs run the left
// box's event first every frame; the spatial index (option bit 26, or any
// second-generation project) starts with the later-created box and then
// alternates with the box that was met.
TEST(FrameTrace, CollisionEventsFollowTheModeTheGameAsksFor) {
  const std::string leftFirst =
      "frame 0 qel_Object_obj_left_Collision_obj_right 100001\n"
      "frame 0 qel_Object_obj_right_Collision_obj_left 100002\n"
      "frame 1 qel_Object_obj_left_Collision_obj_right 100001\n"
      "frame 1 qel_Object_obj_right_Collision_obj_left 100002\n";
  const std::string alternating =
      "frame 0 qel_Object_obj_right_Collision_obj_left 100002\n"
      "frame 0 qel_Object_obj_left_Collision_obj_right 100001\n"
      "frame 1 qel_Object_obj_left_Collision_obj_right 100001\n"
      "frame 1 qel_Object_obj_right_Collision_obj_left 100002\n";
  const struct {
    int major;
    const char* options;
    const std::string& trace;
  } cases[] = {
      {1, R"({"layout": "new"})", leftFirst},
      {1, R"({"layout": "new", "extra_bits": {"26": true}})", alternating},
      {2, R"({"layout": "new"})", alternating},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string game = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(BoxesGame(c.major, c.options), game));
    const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(TraceLines(run.output), c.trace) << c.options << " major " << c.major;
  }
}

}  // namespace
