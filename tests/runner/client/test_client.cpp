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
#include "core/array_ref.h"
#include "core/game_api.h"
#include "graphics/batch.h"
#include "graphics/device_recording.h"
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

// A networking client: connects to the scripted peer whose port is in
// VESK_TEST_PEER_PORT and prints every networking event as
// "net <type> <succeeded> <size> <bytes in hex>"; after 13 data events it
// answers with one packet and ends the game.
static game::Builtin network_create_socket{"network_create_socket"};
static game::Builtin network_set_config{"network_set_config"};
static game::Builtin network_connect{"network_connect"};
static game::Builtin network_send_packet{"network_send_packet"};
static game::Builtin ds_map_find_value{"ds_map_find_value"};
static game::Builtin buffer_create{"buffer_create"};
static game::Builtin buffer_poke{"buffer_poke"};
static game::Builtin buffer_peek{"buffer_peek"};
static game::Builtin game_end{"game_end"};
static double g_netSocket = -1;
static int g_netData = 0;

GAME_EVENT(qel_Object_obj_net_Create_0) {
  UNIT_TRACE("qel_Object_obj_net_Create_0");
  const char* port = std::getenv("VESK_TEST_PEER_PORT");
  g_netSocket = network_create_socket(0).Real();
  network_set_config(1, true);
  network_connect(g_netSocket, "127.0.0.1", port != nullptr ? std::atoi(port) : 0);
}

GAME_EVENT(qel_Object_obj_net_Other_68) {
  UNIT_TRACE("qel_Object_obj_net_Other_68");
  const int32_t map = Async_Load();
  const int type = ds_map_find_value(map, "type").Int();
  const int size = type == 3 ? ds_map_find_value(map, "size").Int() : 0;
  std::string hex;
  if (type == 3) {
    const game::Value buffer = ds_map_find_value(map, "buffer");
    for (int i = 0; i < size; ++i) {
      char cell[3];
      std::snprintf(cell, sizeof cell, "%02x", buffer_peek(buffer, i, 1).Int());
      hex += cell;
    }
  }
  std::printf("net %d %d %d %s\n", type, type == 4 ? ds_map_find_value(map, "succeeded").Int() : -1, size,
              hex.c_str());
  if (type == 3 && ++g_netData == 13) {
    const game::Value reply = buffer_create(3, 0, 1);
    for (int i = 0; i < 3; ++i) buffer_poke(reply, i, 1, 0xA0 + i);
    std::printf("net sent %d\n", network_send_packet(g_netSocket, reply, 3).Int());
    game_end();
  }
}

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
