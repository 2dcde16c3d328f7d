// The test client's game units, written as the game's own are: they reach the
// runner only through core/game_api.h and world/unit_world.h.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

// The test client's own report of what the recording device received
// (test_client.cpp): test scaffolding, not part of the runner.
void TestClient_PrintRecordedDraws();

namespace {
game::Builtin show_debug_message{"show_debug_message"};
game::Builtin alarm_set{"alarm_set"};
game::Builtin instance_create_depth{"instance_create_depth"};
game::Var object_index{"object_index"};
game::Builtin room_goto{"room_goto"};
game::Builtin instance_destroy{"instance_destroy"};
}  // namespace

GAME_ROOM_CODE(rm_first) { show_debug_message("room creation code ran"); }

// Crashes on purpose: headless runs report the running units and exit 1.
GAME_ROOM_CODE(rm_crash) { std::raise(SIGSEGV); }

GAME_EVENT(obj_hero, Create, 0) {}

// Plays the container's first sound at half gain and prints the voice id
// ("undefined" when the builtin left its result alone, as under "-noaudio").
namespace {
game::Builtin audio_play_sound{"audio_play_sound"};
game::Builtin audio_sound_gain{"audio_sound_gain"};
}  // namespace
GAME_EVENT(obj_speaker, Create, 0) {
  game::Value voice = audio_play_sound(0, 1, false);
  audio_sound_gain(voice, 0.5, 0);
  if (voice.IsUndefined()) std::printf("voice undefined\n");
  else std::printf("voice %.0f\n", RValue_ToReal(voice.Raw()));
}

GAME_SCRIPT(hello) { return game::Value("hello"); }

// A walker: its Create starts alarm 0; every step pass shows in the trace;
// the alarm creates a second walker, which is first stepped a frame later.
GAME_EVENT(obj_walker, Create, 0) { alarm_set(0, 1); }
GAME_EVENT(obj_walker, Step, 1) {}
GAME_EVENT(obj_walker, Alarm, 0) { instance_create_depth(0, 0, 0, game::Get(object_index, self)); }
GAME_EVENT(obj_walker, Step, 0) {}
GAME_EVENT(obj_walker, Step, 2) {}

// Two boxes that overlap from the start, each with a collision event against
// the other's object: the trace shows the order the collision pass runs them.
GAME_EVENT(qel_Object_obj_left_Collision_obj_right) {}
GAME_EVENT(qel_Object_obj_right_Collision_obj_left) {}

namespace {
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_set_alpha{"draw_set_alpha"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin draw_line{"draw_line"};
game::Builtin draw_circle{"draw_circle"};
game::Builtin draw_triangle{"draw_triangle"};
game::Builtin draw_healthbar{"draw_healthbar"};
game::Builtin draw_set_blend_mode{"draw_set_blend_mode"};
game::Builtin sprite_get_texture{"sprite_get_texture"};
game::Builtin texture_get_uvs{"texture_get_uvs"};
game::Builtin draw_primitive_begin_texture{"draw_primitive_begin_texture"};
game::Builtin draw_vertex_texture{"draw_vertex_texture"};
game::Builtin draw_primitive_end{"draw_primitive_end"};
}  // namespace

// Draws the primitives and a textured primitive from the first sprite's
// frame, then prints each draw the recording device received.
GAME_ROOM_CODE(rm_draw) {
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
  TestClient_PrintRecordedDraws();
}

// A room change asked for in a step: the mover asks for room 1 and destroys
// the victim; the keeper is persistent. The trace shows which events still
// run while the change is pending and which run in the next room.
GAME_EVENT(obj_zmover, Step, 0) {
  room_goto(1);
  instance_destroy(100002);
}
GAME_EVENT(obj_zvictim, Destroy, 0) {}
GAME_EVENT(obj_zvictim, CleanUp, 0) {}
GAME_EVENT(obj_zvictim, Step, 0) {}
GAME_EVENT(obj_zkeeper, Step, 0) {}
GAME_EVENT(obj_zkeeper, Step, 2) {}

// Reacts to the key A.
GAME_EVENT(obj_keyer, Keyboard, 65) {}
GAME_EVENT(obj_keyer, KeyPress, 65) {}
GAME_EVENT(obj_keyer, KeyRelease, 65) {}

// A networking client: connects to the scripted peer whose port is in
// VESK_TEST_PEER_PORT and prints every networking event as
// "net <type> <succeeded> <size> <bytes in hex>"; after 13 data events it
// answers with one packet and ends the game.
namespace {
game::Var async_load{"async_load"};
game::Builtin network_create_socket{"network_create_socket"};
game::Builtin network_set_config{"network_set_config"};
game::Builtin network_connect{"network_connect"};
game::Builtin network_send_packet{"network_send_packet"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_poke{"buffer_poke"};
game::Builtin buffer_peek{"buffer_peek"};
game::Builtin game_end{"game_end"};
double g_netSocket = -1;
int g_netData = 0;
}  // namespace

GAME_EVENT(obj_net, Create, 0) {
  const char* port = std::getenv("VESK_TEST_PEER_PORT");
  g_netSocket = network_create_socket(0).Real();
  network_set_config(1, true);
  network_connect(g_netSocket, "127.0.0.1", port != nullptr ? std::atoi(port) : 0);
}

GAME_EVENT(obj_net, Other, 68) {
  const int32_t map = game::Get(async_load, self).Int();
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
  std::printf("net %d %d %d %s\n", type, type == 4 ? ds_map_find_value(map, "succeeded").Int() : -1, size, hex.c_str());
  // A refused connection ends the run, so the test reports it at once.
  if (type == 4 && ds_map_find_value(map, "succeeded").Int() == 0) game_end();
  if (type == 3 && ++g_netData == 13) {
    const game::Value reply = buffer_create(3, 0, 1);
    for (int i = 0; i < 3; ++i) buffer_poke(reply, i, 1, 0xA0 + i);
    std::printf("net sent %d\n", network_send_packet(g_netSocket, reply, 3).Int());
    game_end();
  }
}
