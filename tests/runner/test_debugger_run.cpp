// The whole client driven by a remote debugger over loopback: a debugger
// written in Python from the link's packet format connects with the token,
// reads the state, instances, a list, a map and a buffer, sets a breakpoint
// in the game's bytecode, steps, pauses, resumes, edits a list entry,
// restarts the game and finally sees it stop at a runtime error; strangers,
// a second debugger and malformed requests are shut out while the game goes
// on.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// obj_dbg's create event makes a list [1, 2, 3], a map {"hp": 42}, a
// 16-byte buffer of fives and an 8 x 8 surface cleared to red; its step event counts its steps and raises a
// fatal error once the list's second entry is 99.
const char kCreate[] = R"(
  call.i ds_list_create argc=0
  pop.v.v global.list
  push.d 1
  conv.d.v
  push.v global.list
  call.i ds_list_add argc=2
  popz.v
  push.d 2
  conv.d.v
  push.v global.list
  call.i ds_list_add argc=2
  popz.v
  push.d 3
  conv.d.v
  push.v global.list
  call.i ds_list_add argc=2
  popz.v
  call.i ds_map_create argc=0
  pop.v.v global.map
  push.d 42
  conv.d.v
  push.s "hp"
  conv.s.v
  push.v global.map
  call.i ds_map_add argc=3
  popz.v
  push.d 1
  conv.d.v
  push.d 0
  conv.d.v
  push.d 16
  conv.d.v
  call.i buffer_create argc=3
  pop.v.v global.buffer
  push.d 16
  conv.d.v
  push.d 5
  conv.d.v
  push.d 1
  conv.d.v
  push.d 0
  conv.d.v
  push.v global.buffer
  call.i buffer_fill argc=5
  popz.v
  push.d 0
  pop.v.d self.count
  push.d 8
  conv.d.v
  push.d 8
  conv.d.v
  call.i surface_create argc=2
  pop.v.v global.surf
  push.v global.surf
  call.i surface_set_target argc=1
  popz.v
  push.d 255
  conv.d.v
  call.i draw_clear argc=1
  popz.v
  call.i surface_reset_target argc=0
  popz.v
)";

const char kStep[] = R"(
  push.v self.count
  push.d 1
  add.d.v
  pop.v.v self.count
  push.d 1
  conv.d.v
  push.v global.list
  call.i ds_list_find_value argc=2
  push.d 99
  set.d.v cmp=eq
  bf done
  push.d 1
  conv.d.v
  push.s "stopped by the debugger"
  conv.s.v
  call.i show_error argc=2
  popz.v
done:
)";

// `major` 2 and above: a second-generation project, which the debugger
// serves in detailed mode.
// The step event of the second-generation game also moves the instance one
// pixel to the right.
const char kStepMove[] = R"(
  push.v self.x
  push.d 1
  add.d.v
  pop.v.v self.x
)";

std::string DebuggerGame(int major = 1) {
  const std::string step = std::string(kStep) + (major >= 2 ? kStepMove : "");
  return R"({
    "header": {"bytecode_version": 15, "major": )" +
         std::to_string(major) + R"(, "game_name": "vesk_debugger",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries().substr(0, ClientCodeEntries().size() - 1) + R"(,
      {"name": "gml_Object_obj_dbg_Create_0", "asm": )" +
         JsonQuoted(kCreate) + R"(},
      {"name": "gml_Object_obj_dbg_Step_0", "asm": )" +
         JsonQuoted(step) + R"(}],
    "variables": {"globals": 4, "instances": 1, "locals": 0,
                  "entries": [{"name": "list", "kind": -5, "id": 0},
                              {"name": "map", "kind": -5, "id": 1},
                              {"name": "buffer", "kind": -5, "id": 2},
                              {"name": "surf", "kind": -5, "id": 3},
                              {"name": "x", "kind": -6, "id": -6},
                              {"name": "count", "kind": -1, "id": 0}]},
    "objects": [{"name": "obj_dbg", "events": [{"type": 0, "subtype": 0, "code": "gml_Object_obj_dbg_Create_0"},
                                               {"type": 3, "subtype": 0, "code": "gml_Object_obj_dbg_Step_0"}]}],
    "rooms": [{"name": "rm_dbg", "speed": 60, "instances": [{"x": 40, "y": 50, "object": "obj_dbg", "id": 100001}]},
              {"name": "rm_two", "speed": 60}]
  })";
}

TEST(DebuggerRun, ADebuggerOnLoopbackReadsStepsEditsRestartsAndStopsTheGame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(DebuggerGame(), game));
  const std::string client = std::string(VESK_TESTS_DIR) + "/runner/debugger_client.py";
  const RunResult run = testing_support::Run("python3 " + Quote(client) + " " + Quote(VESK_TEST_CLIENT) + " " +
                                             Quote(game) + " " + Quote(dir / "out.log"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
  // What the runner said of the strangers and the broken requests.
  for (const char* line :
       {"Debugger server listening on 127.0.0.1:", "it did not present the token", "Client Refused",
        "Debugger link closed: malformed request", "more than the limit of 1048576; connection closed",
        "Debugger disconnected", "Got Debugger quit command"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

RunResult RunDebugger(const ScratchDir& dir, const std::string& description, const char* mode) {
  const std::string game = dir / "game.win";
  EXPECT_TRUE(BuildGameFile(description, game));
  const std::string client = std::string(VESK_TESTS_DIR) + "/runner/debugger_client.py";
  return testing_support::Run("python3 " + Quote(client) + " " + Quote(VESK_TEST_CLIENT) + " " + Quote(game) + " " +
                              Quote(dir / "out.log") + " " + mode);
}

TEST(DebuggerRun, DetailedModeSamplesFramesAndStopsWhereAConditionFirstHolds) {
  ScratchDir dir;
  const RunResult run = RunDebugger(dir, DebuggerGame(2), "detailed");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
}

// An object-script game with one bytecode script, which sets a global at
// start, and a room with one instance.
std::string WaitingGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_debugger_wait", "flags": 32768},
    "options": {"layout": "new"},
    "code": )" +
         ClientCodeEntries().substr(0, ClientCodeEntries().size() - 1) + R"(,
      {"name": "gml_Script_scr_start", "asm": "push.d 7\npop.v.d global.started\n"}],
    "scripts": [{"name": "scr_start", "code": "gml_Script_scr_start"}],
    "variables": {"globals": 1, "instances": 1, "locals": 0,
                  "entries": [{"name": "started", "kind": -5, "id": 0}]},
    "objects": [{"name": "obj_still", "events": []}],
    "rooms": [{"name": "rm_wait", "speed": 60, "instances": [{"x": 1, "y": 2, "object": "obj_still", "id": 100001}]}]
  })";
}

TEST(DebuggerRun, AGameToldToWaitHoldsAtStartUntilResumedThenRunsItsScripts) {
  ScratchDir dir;
  const RunResult run = RunDebugger(dir, WaitingGame(), "wait");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
}

// A ball (a circle of radius 8 and density 1) falling in a room with a
// physics world, 10 pixels to the metre.
std::string FallingBallGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_debugger_physics", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_ball", "width": 16, "height": 16, "bbox": [0, 0, 15, 15], "collision_kind": 0,
                 "frames": [0]}],
    "objects": [{"name": "obj_ball", "sprite": 0, "uses_physics": true, "shape": 0, "density": 1.0,
                 "restitution": 0, "friction": 0.2, "linear_damping": 0, "angular_damping": 0,
                 "points": [[0, 0], [8, 0]], "events": []}],
    "rooms": [{"name": "rm_fall", "speed": 30, "physics": true, "gravity_x": 0.0, "gravity_y": 10.0,
               "pixel_to_metre": 0.1, "instances": [{"x": 100, "y": 20, "object": "obj_ball", "id": 100001}]}]
  })";
}

TEST(DebuggerRun, AnInstanceBlockShowsThePhysicsBodyAsTheGameMovesIt) {
  ScratchDir dir;
  const RunResult run = RunDebugger(dir, FallingBallGame(), "physics");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
}

// A step event of two source lines, with its line table and source text in
// the debug side file beside the game.
std::string SourcedGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_debugger_lines", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries().substr(0, ClientCodeEntries().size() - 1) + R"(,
      {"name": "gml_Object_obj_src_Create_0", "asm": "push.d 0\npop.v.d self.count\n"},
      {"name": "gml_Object_obj_src_Step_0", "asm": )" +
         JsonQuoted(R"(
        push.v self.count
        push.d 1
        add.d.v
        pop.v.v self.count
        push.v self.count
        push.d 2
        mul.d.v
        pop.v.v self.total
      )") +
         R"(}],
    "variables": {"globals": 0, "instances": 2, "locals": 0,
                  "entries": [{"name": "count", "kind": -1, "id": 0}, {"name": "total", "kind": -1, "id": 1}]},
    "objects": [{"name": "obj_src", "events": [{"type": 0, "subtype": 0, "code": "gml_Object_obj_src_Create_0"},
                                               {"type": 3, "subtype": 0, "code": "gml_Object_obj_src_Step_0"}]}],
    "rooms": [{"name": "rm_src", "speed": 5, "instances": [{"x": 0, "y": 0, "object": "obj_src", "id": 100001}]}],
    "debug_side": {"code": [{"code": "gml_Object_obj_src_Step_0", "lines": [[0, 0], [32, 19]],
                             "source": "count = count + 1;\ntotal = count * 2;\n"}],
                   "instances": ["inst_src"]}
  })";
}

TEST(DebuggerRun, TheSideFilesLinesGuideStepsAndTheDisplayFlagTakesThePacing) {
  ScratchDir dir;
  const RunResult run = RunDebugger(dir, SourcedGame(), "lines");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nok\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Debug_SendZRDebug: packet size "), std::string::npos) << run.output;
}

TEST(DebuggerRun, WithoutTheOptionOrWithoutATokenNothingListens) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(DebuggerGame(), game));
  const std::string log = dir / "debug.log";
  testing_support::Run("env -u VESK_DEBUGGER_TOKEN " + Quote(VESK_TEST_CLIENT) + " --frames 3 -headless -game " +
                       Quote(game) + " -debugoutput " + Quote(log) + " -debugger 0");
  const std::string noToken = ReadFile(log);
  EXPECT_NE(noToken.find("Debugger server not started: no access token"), std::string::npos) << noToken;
  const std::string plainLog = dir / "plain.log";
  testing_support::Run(Quote(VESK_TEST_CLIENT) + " --frames 3 -headless -game " + Quote(game) + " -debugoutput " +
                       Quote(plainLog));
  const std::string noOption = ReadFile(plainLog);
  EXPECT_NE(noOption.find("Entering main loop"), std::string::npos) << noOption;
  EXPECT_EQ(noOption.find("Debugger server"), std::string::npos) << noOption;
}

}  // namespace
