// Whole runs on a written game file: the event trace of the first frames
// follows the step order; an instance made in a pass is left out of that pass.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"
#include "support/loopback.h"

namespace {

using namespace testing_support;

std::string WalkerGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_trace", "display_name": "Vesk trace",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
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


// A white 32 x 32 box as sprite 0, with its texture.
std::string BoxSprite() {
  return R"(
    "textures": [{"png": {"width": 32, "height": 32, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 32, "height": 32, "target_width": 32, "target_height": 32,
                       "bound_width": 32, "bound_height": 32, "page": 0}],
    "sprites": [{"name": "spr_box", "width": 32, "height": 32, "bbox": [0, 0, 31, 31],
                 "collision_kind": 0, "frames": [0]}],)";
}

// Two overlapping boxes with collision events against each other. `major`
// and `options` pick the collision mode the file asks for.
std::string BoxesGame(int major, const std::string& options) {
  return R"({
    "header": {"bytecode_version": 15, "major": )" +
         std::to_string(major) + R"(, "game_name": "vesk_boxes",
               "display_name": "Vesk boxes", "window_width": 320, "window_height": 240},
    "options": )" +
         options + R"(,
    "code": )" +
         ClientCodeEntries() + R"(,)" + BoxSprite() + R"(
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

// The room of the frame-order units: obj_order and its partner overlap (the
// partner has a collision event with it), obj_outside stands outside the room
// (its boundary event runs in every Other pass).
std::string OrderGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_order", "display_name": "Vesk order",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,)" + BoxSprite() + R"(
    "objects": [{"name": "obj_order", "sprite": 0,
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_order_Create_0"},
                            {"type": 2, "subtype": 0, "code": "qel_Object_obj_order_Alarm_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_order_Step_0"},
                            {"type": 3, "subtype": 1, "code": "qel_Object_obj_order_Step_1"},
                            {"type": 3, "subtype": 2, "code": "qel_Object_obj_order_Step_2"},
                            {"type": 5, "subtype": 65, "code": "qel_Object_obj_order_Keyboard_65"},
                            {"type": 7, "subtype": 68, "code": "qel_Object_obj_order_Other_68"},
                            {"type": 7, "subtype": 72, "code": "qel_Object_obj_order_Other_72"},
                            {"type": 8, "subtype": 0, "code": "qel_Object_obj_order_Draw_0"}]},
                {"name": "obj_partner", "sprite": 0,
                 "events": [{"type": 4, "subtype": 0, "code": "qel_Object_obj_partner_Collision_obj_order"}]},
                {"name": "obj_outside",
                 "events": [{"type": 7, "subtype": 1, "code": "qel_Object_obj_outside_Other_1"}]}],
    "rooms": [{"name": "rm_order", "speed": 60,
               "instances": [{"x": 0, "y": 0, "object": "obj_order", "id": 100001},
                             {"x": 16, "y": 0, "object": "obj_partner", "id": 100002},
                             {"x": -200, "y": -200, "object": "obj_outside", "id": 100003}]}]
  })";
}

// Each frame's events (their unit names after "qel_Object_") and what they
// printed having seen, in the order they ran.
std::map<int, std::vector<std::string>> LinesByFrame(const std::string& output) {
  std::map<int, std::vector<std::string>> frames;
  std::istringstream in(output);
  std::string line;
  int frame = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, unit;
    words >> first;
    if (first == "frame" && words >> frame >> unit) {
      frames[frame].push_back(unit.rfind("qel_Object_", 0) == 0 ? unit.substr(11) : unit);
    } else if (first == "seen" && frame >= 0) {
      frames[frame].push_back(line);
    }
  }
  return frames;
}

// The frame's passes in their order, each shown by its own effect: the input
// read before the begin step, the datagram of the network poll right after
// it, alarms, the keyboard events, the step, the Other events, a finished
// save in the asynchronous pass, the collision pass, the end step, the
// particles aged after it, and the room drawn last.
TEST(FrameTrace, EachPassSeesWhatTheEarlierPassesDid) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OrderGame(), game));
  const int port = Loopback_FreePort(SOCK_DGRAM);
  ASSERT_GT(port, 0);
  // The save goes to the scratch folder's data area.
  const std::string environment = "XDG_DATA_HOME=" + Quote(dir / "data") +
                                  " VESK_TEST_UDP_PORT=" + std::to_string(port) + " ";
  const RunResult run = testing_support::Run(environment + Quote(VESK_TEST_CLIENT) +
                                             " --frames 700 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::map<int, std::vector<std::string>> frames = LinesByFrame(run.output);

  // The save ends in the asynchronous pass of some frame: after the Other
  // events, before the collisions.
  const std::string saved = "obj_order_Other_72";
  int savedIn = -1;
  for (auto& [frame, lines] : frames) {
    const auto at = std::find(lines.begin(), lines.end(), saved);
    if (at == lines.end()) continue;
    savedIn = frame;
    const auto other = std::find(lines.begin(), at, "obj_outside_Other_1");
    const auto collision = std::find(at, lines.end(), "obj_partner_Collision_obj_order");
    EXPECT_NE(other, at) << "frame " << frame << ": the save ended before the Other events";
    EXPECT_NE(collision, lines.end()) << "frame " << frame << ": the save ended after the collisions";
    lines.erase(at);
  }
  EXPECT_GE(savedIn, 0) << "the save never ended\n" << run.output;

  using Lines = std::vector<std::string>;
  // The first frame: the datagram sent at the room's start arrives in the
  // poll after the begin step; the particles made then live until the
  // particle pass after the end step.
  EXPECT_EQ(frames[0],
            (Lines{"obj_order_Create_0", "obj_order_Step_1", "seen key 0", "obj_order_Other_68", "obj_order_Alarm_0",
                   "obj_order_Step_0", "obj_outside_Other_1", "obj_partner_Collision_obj_order", "obj_order_Step_2",
                   "seen particles 3", "obj_order_Draw_0", "seen particles 0"}));
  // The key pressed in the second frame's step is read by the third frame's
  // input, which the begin step already sees.
  const Lines held{"obj_order_Step_1", "seen key 1",          "obj_order_Keyboard_65",
                   "obj_order_Step_0", "obj_outside_Other_1", "obj_partner_Collision_obj_order",
                   "obj_order_Step_2", "seen particles 0",    "obj_order_Draw_0",
                   "seen particles 0"};
  EXPECT_EQ(frames[2], held);
  for (int frame : {1, 3}) {
    Lines released = held;
    released[1] = "seen key 0";
    released.erase(released.begin() + 2);
    EXPECT_EQ(frames[frame], released) << "frame " << frame;
  }
}

}  // namespace
