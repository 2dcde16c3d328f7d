// A client with a few game units of its own, for tests that run the whole
// runner on a container built by our writer. "--list-units" prints the unit
// names in code-index order, one a line. "--frames N" (before the runner's
// own options) runs N frames without pacing and prints every event that runs
// as "frame <f> <unit> <instance id>". "--capture-audio FILE" (after the
// frame count) opens the capture device and appends each frame's 800 frames
// of sound (1/60 s, 16-bit stereo) to FILE.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/audio.h"
#include "core/builtins.h"
#include "core/code.h"
#include "core/console.h"
#include "core/array_ref.h"
#include "core/game_api.h"
#include "core/object_base.h"
#include "core/script.h"
#include "graphics/batch.h"
#include "graphics/device_recording.h"
#include "platform/window.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "world/commands.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/object.h"
#include "world/timeline.h"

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

// Plays the container's first sound at half gain and prints the voice id
// ("undefined" when the builtin left its result alone, as under "-noaudio").
static game::Builtin audio_play_sound{"audio_play_sound"};
static game::Builtin audio_sound_gain{"audio_sound_gain"};
GAME_EVENT(qel_Object_obj_speaker_Create_0) {
  UNIT_TRACE("qel_Object_obj_speaker_Create_0");
  game::Value voice = audio_play_sound(0, 1, false);
  audio_sound_gain(voice, 0.5, 0);
  if (voice.IsUndefined()) std::printf("voice undefined\n");
  else std::printf("voice %.0f\n", RValue_ToReal(voice.Raw()));
}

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

// Draws the primitives and a textured primitive from the first sprite's
// frame, then prints each draw the recording device received.
static game::Builtin draw_set_colour{"draw_set_colour"};
static game::Builtin draw_set_alpha{"draw_set_alpha"};
static game::Builtin draw_rectangle{"draw_rectangle"};
static game::Builtin draw_line{"draw_line"};
static game::Builtin draw_circle{"draw_circle"};
static game::Builtin draw_triangle{"draw_triangle"};
static game::Builtin draw_healthbar{"draw_healthbar"};
static game::Builtin draw_set_blend_mode{"draw_set_blend_mode"};
static game::Builtin sprite_get_texture{"sprite_get_texture"};
static game::Builtin texture_get_uvs{"texture_get_uvs"};
static game::Builtin draw_primitive_begin_texture{"draw_primitive_begin_texture"};
static game::Builtin draw_vertex_texture{"draw_vertex_texture"};
static game::Builtin draw_primitive_end{"draw_primitive_end"};

GAME_EVENT(qel_Room_rm_draw_Create) {
  UNIT_TRACE("qel_Room_rm_draw_Create");
  draw_set_colour(0x0000FF);
  for (int i = 0; i < 10; ++i) draw_rectangle(10 + i * 20, 10, 20 + i * 20, 20, false);
  draw_line(0, 0, 100, 100);
  draw_set_alpha(0.5);
  draw_circle(50, 50, 10, false);
  draw_triangle(0, 0, 10, 0, 0, 10, true);
  draw_healthbar(0, 100, 99, 109, 50, 0x808080, 0x0000FF, 0x00FF00, 0, true, true);
  draw_set_blend_mode(1);
  const game::Value texture = sprite_get_texture(0, 0);
  game::Value uvs = texture_get_uvs(texture);
  std::printf("uvs");
  for (int i = 0; i < 8; ++i) {
    const RValue* element = RValue_ElementForRead(uvs.Raw(), i);
    std::printf(" %g", element != nullptr ? element->real : -1.0);
  }
  std::printf("\n");
  draw_primitive_begin_texture(4, texture);
  draw_vertex_texture(0, 0, 0, 0);
  draw_vertex_texture(16, 0, 1, 0);
  draw_vertex_texture(0, 16, 0, 1);
  draw_primitive_end();
  GR_Batch_Flush();
  if (auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device())) {
    for (const GR_RecordedDraw& d : device->draws)
      std::printf("draw type %u primitives %u stride %u textured %d\n", d.type, d.primitives, d.stride,
                  d.texture != 0 ? 1 : 0);
  }
}

namespace {

// Builtins for the wiring tests' units, registered before the runner's own:
// a time line with one moment that names a script, and bare objects of the
// object table for the collector to find.
void F_TestTimeLineAddScript(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t timeline = TimeLine_Add();
  TimeLine_Data(timeline)->AddMoment(RValue_ToInt32(&args[1]), Script_Find(RValue_StringText(&args[0])));
  result = RValue_MakeReal(timeline);
}
void F_TestObjectNew(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.kind = VALUE_OBJECT;
  result.obj = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
}
void F_TestObjectCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = RValue_MakeReal(ObjectTable_Get().count);
}
const BuiltinSpec kTestBuiltins[] = {
    {"test_timeline_add_script", F_TestTimeLineAddScript, 2},
    {"test_object_new", F_TestObjectNew, 0},
    {"test_object_count", F_TestObjectCount, 0},
};

int g_frames = 0;
int g_frameLimit = 0;
bool g_started = false;
int g_closeAt = 0;
FILE* g_capture = nullptr;

void TraceEvent(CInstance* self, int32_t, int32_t, int32_t, const CEvent* event) {
  const char* unit = event->code != nullptr ? event->code->name : "";
  std::printf("frame %d %s %d\n", g_frames, unit, self != nullptr ? self->id : -1);
}

// Counts frames at the wait that starts each (the runner binds the end of
// the frame itself); the wait after the last frame stops the run. Captured
// sound is taken for each frame that ended.
void StartFrame(int64_t) {
  if (g_started) {
    if (g_capture != nullptr) {
      int16_t samples[800 * 2];
      if (AudioCapture_Render(samples, 800) == 800) std::fwrite(samples, sizeof samples, 1, g_capture);
      std::fflush(g_capture);
    }
    ++g_frames;
  }
  g_started = true;
  if (g_frames >= g_frameLimit) Runner_State().runState = 0;
}

// A headless run has no window of its own: the dummy back end stands in, and
// its close event goes through the runner's message pump.
void CloseAt(int64_t) {
  if (!Window_Exists()) {
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    Window_Create(def);
  }
  if (++g_frames == g_closeAt) {
    WindowEvent close;
    close.kind = WindowEventKind::Close;
    Window_Dummy_Push(close);
    Runner_ProcessMessages();
  }
  if (g_frames > g_closeAt + 50) Runner_State().runState = 0;  // the close was lost
}

}  // namespace

int main(int argc, char** argv) {
  Builtin_RegisterTable(kTestBuiltins);
  if (argc >= 3 && std::strcmp(argv[1], "--close-at") == 0) {
    // The window's close button at the start of frame N (through the window
    // procedure, as the window back end reports it).
    g_closeAt = std::atoi(argv[2]);
    Frame_Services().wait = CloseAt;
    argv[2] = argv[0];
    return Runner_Main(argc - 2, argv + 2);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    g_frameLimit = std::atoi(argv[2]);
    Event_SetTraceHook(TraceEvent);
    Frame_Services().wait = StartFrame;
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
    if (argc >= 3 && std::strcmp(argv[1], "--capture-audio") == 0) {
      g_capture = std::fopen(argv[2], "wb");
      AudioOutput_Select(AudioOutputKind::Capture);
      argv[2] = argv[0];
      argc -= 2;
      argv += 2;
    }
    return Runner_Main(argc, argv);
  }
  if (argc == 2 && std::strcmp(argv[1], "--list-units") == 0) {
    const CompiledGameInfo* info = GameUnits_Info();
    for (int32_t i = 0; i < info->unitCount; ++i) std::printf("%s\n", info->units[i].name);
    return 0;
  }
  return Runner_Main(argc, argv);
}
