// Units of the test client for the order of the frame's passes: each pass
// leaves an effect of its own (a received datagram, a key read, a finished
// save, a collision, particles aged, the room drawn), and the events print
// what they find done ("seen ..."), so that with the event trace the test
// reads the order from the effects themselves.
#include <cstdio>
#include <cstdlib>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin alarm_set{"alarm_set"};
game::Builtin keyboard_check{"keyboard_check"};
game::Builtin keyboard_key_press{"keyboard_key_press"};
game::Builtin keyboard_key_release{"keyboard_key_release"};
game::Builtin network_create_socket_ext{"network_create_socket_ext"};
game::Builtin network_send_udp{"network_send_udp"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_write{"buffer_write"};
game::Builtin buffer_save_async{"buffer_save_async"};
game::Builtin part_system_create{"part_system_create"};
game::Builtin part_type_create{"part_type_create"};
game::Builtin part_type_life{"part_type_life"};
game::Builtin part_particles_create{"part_particles_create"};
game::Builtin part_particles_count{"part_particles_count"};
game::Builtin game_end{"game_end"};

constexpr int kKeyA = 65;
double g_particles = -1;
bool g_saved = false;
int g_steps = 0;

void SeeParticles() { std::printf("seen particles %d\n", part_particles_count(g_particles).Int()); }
}  // namespace

// A datagram to its own socket on $VESK_TEST_UDP_PORT (the next network poll
// receives it), a save of one byte in the background (an asynchronous pass
// delivers its end), three particles that live for one particle update, and
// alarm 0 to ring in the first frame.
GAME_EVENT(obj_order, Create, 0) {
  if (const char* port = std::getenv("VESK_TEST_UDP_PORT")) {
    const game::Value socket = network_create_socket_ext(1, std::atoi(port));
    const game::Value datagram = buffer_create(1, 1, 1);
    buffer_write(datagram, 1, 7);
    network_send_udp(socket, "127.0.0.1", std::atoi(port), datagram, 1);
  }
  const game::Value saved = buffer_create(1, 1, 1);
  buffer_write(saved, 1, 9);
  buffer_save_async(saved, "frame_order.bin", 0, 1);
  g_particles = part_system_create().Real();
  const game::Value type = part_type_create();
  part_type_life(type, 1, 1);
  part_particles_create(g_particles, 0, 0, type, 3);
  alarm_set(0, 1);
}
GAME_EVENT(obj_order, Step, 1) { std::printf("seen key %d\n", keyboard_check(kKeyA).Int()); }
GAME_EVENT(obj_order, Other, 68) {}
GAME_EVENT(obj_order, Alarm, 0) {}
GAME_EVENT(obj_order, Keyboard, 65) {}
// The key goes down in the second frame's step and up in the third's: the
// input of the third frame holds it. The run ends once the save has ended
// and the key has come and gone.
GAME_EVENT(obj_order, Step, 0) {
  ++g_steps;
  if (g_steps == 2) keyboard_key_press(kKeyA);
  if (g_steps == 3) keyboard_key_release(kKeyA);
  if ((g_saved && g_steps >= 6) || g_steps > 600) game_end();
}
GAME_EVENT(obj_order, Other, 72) { g_saved = true; }
GAME_EVENT(obj_order, Step, 2) { SeeParticles(); }
GAME_EVENT(obj_order, Draw, 0) { SeeParticles(); }
// Not within the room: its boundary event runs in every frame's Other pass.
GAME_EVENT(obj_outside, Other, 1) {}
GAME_EVENT(qel_Object_obj_partner_Collision_obj_order) {}
