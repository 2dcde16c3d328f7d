// Whole runs on a written game file: what still runs while a room change is
// pending. In a step, the mover asks for the next room and destroys the
// victim; the keeper is persistent.
//
// The rule: while a change is pending the passes of the frame stop after the
// one that asked for it; inside that pass, the life-cycle events (Create,
// PreCreate, Destroy, Clean Up, Alarm, Other) still run for every instance,
// so a destroyed instance always gets its Destroy and its Clean Up, and the
// other events run only for what outlives the room (persistent instances, or
// every instance of a persistent room).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string RoomChangeGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_rooms", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_zmover", "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_zmover_Step_0"}]},
                {"name": "obj_zvictim",
                 "events": [{"type": 1, "subtype": 0, "code": "qel_Object_obj_zvictim_Destroy_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_zvictim_Step_0"},
                            {"type": 12, "subtype": 0, "code": "qel_Object_obj_zvictim_CleanUp_0"}]},
                {"name": "obj_zkeeper", "persistent": true,
                 "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_zkeeper_Step_0"},
                            {"type": 3, "subtype": 2, "code": "qel_Object_obj_zkeeper_Step_2"}]}],
    "rooms": [{"name": "rm_a", "speed": 60,
               "instances": [{"x": 0, "y": 0, "object": "obj_zmover", "id": 100001},
                             {"x": 0, "y": 0, "object": "obj_zvictim", "id": 100002},
                             {"x": 0, "y": 0, "object": "obj_zkeeper", "id": 100003}]},
              {"name": "rm_b", "speed": 60}]
  })";
}

std::string TraceLines(const std::string& output) {
  std::istringstream in(output);
  std::string line, trace;
  while (std::getline(in, line))
    if (line.rfind("frame ", 0) == 0) trace += line + "\n";
  return trace;
}

TEST(RoomChangeTrace, WhatRunsWhileARoomChangeIsPending) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(RoomChangeGame(), game));
  const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TraceLines(run.output),
            "frame 0 qel_Object_obj_zmover_Step_0 100001\n"
            "frame 0 qel_Object_obj_zvictim_Destroy_0 100002\n"
            "frame 0 qel_Object_obj_zvictim_CleanUp_0 100002\n"
            "frame 0 qel_Object_obj_zkeeper_Step_0 100003\n"
            "frame 1 qel_Object_obj_zkeeper_Step_0 100003\n"
            "frame 1 qel_Object_obj_zkeeper_Step_2 100003\n")
      << run.output;
}

}  // namespace
