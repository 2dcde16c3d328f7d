// A client with a few game units of its own, for tests that run the whole
// runner on a container built by our writer. "--list-units" prints the unit
// names in code-index order, one a line. "--frames N" (before the runner's
// own options) runs N frames without pacing and prints every event that runs
// as "frame <f> <unit> <instance id>".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/code.h"
#include "core/console.h"
#include "core/game_api.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "world/commands.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/object.h"

GAME_EVENT(qel_Room_rm_first_Create) {
  UNIT_TRACE("qel_Room_rm_first_Create");
  DebugConsole()->Output("room creation code ran\n");
}

// Crashes on purpose: headless runs report the running units and exit 1.
GAME_EVENT(qel_Room_rm_crash_Create) {
  UNIT_TRACE("qel_Room_rm_crash_Create");
  std::raise(SIGSEGV);
}

GAME_EVENT(qel_Object_obj_hero_Create_0) { UNIT_TRACE("qel_Object_obj_hero_Create_0"); }

GAME_SCRIPT(qel_Script_hello) {
  UNIT_TRACE("qel_Script_hello");
  game::Return(result, game::Value("hello"));
}

// A walker: its Create starts alarm 0; every step pass shows in the trace;
// the alarm creates a second walker, which is first stepped a frame later.
GAME_EVENT(qel_Object_obj_walker_Create_0) {
  UNIT_TRACE("qel_Object_obj_walker_Create_0");
  self->SetAlarm(0, 1);
}
GAME_EVENT(qel_Object_obj_walker_Step_1) { UNIT_TRACE("qel_Object_obj_walker_Step_1"); }
GAME_EVENT(qel_Object_obj_walker_Alarm_0) {
  UNIT_TRACE("qel_Object_obj_walker_Alarm_0");
  Command_CreateInstance(self->object_index, 0, 0);
}
GAME_EVENT(qel_Object_obj_walker_Step_0) { UNIT_TRACE("qel_Object_obj_walker_Step_0"); }
GAME_EVENT(qel_Object_obj_walker_Step_2) { UNIT_TRACE("qel_Object_obj_walker_Step_2"); }

// Two boxes that overlap from the start, each with a collision event against
// the other's object: the trace shows the order the collision pass runs them.
GAME_EVENT(qel_Object_obj_left_Collision_obj_right) { UNIT_TRACE("qel_Object_obj_left_Collision_obj_right"); }
GAME_EVENT(qel_Object_obj_right_Collision_obj_left) { UNIT_TRACE("qel_Object_obj_right_Collision_obj_left"); }

namespace {

int g_frames = 0;
int g_frameLimit = 0;

void TraceEvent(CInstance* self, int32_t, int32_t, int32_t, const CEvent* event) {
  const char* unit = event->code != nullptr ? event->code->name : "";
  std::printf("frame %d %s %d\n", g_frames, unit, self != nullptr ? self->id : -1);
}

// Counts frames at the end of each; the run stops after the limit.
void EndFrame(bool) {
  if (++g_frames >= g_frameLimit) Runner_State().runState = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    g_frameLimit = std::atoi(argv[2]);
    Event_SetTraceHook(TraceEvent);
    Frame_Services().wait = [](int64_t) {};
    Frame_Services().endGraphicsFrame = EndFrame;
    argv[2] = argv[0];
    return Runner_Main(argc - 2, argv + 2);
  }
  if (argc == 2 && std::strcmp(argv[1], "--list-units") == 0) {
    const CompiledGameInfo* info = GameUnits_Info();
    for (int32_t i = 0; i < info->unitCount; ++i) std::printf("%s\n", info->units[i].name);
    return 0;
  }
  return Runner_Main(argc, argv);
}
