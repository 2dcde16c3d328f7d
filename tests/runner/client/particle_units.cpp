// Units of the test client for the particle runs: a create event that
// builds a particle type, two systems on either side of an instance's
// depth with a streaming emitter, a built-in effect in front and a burst of
// a type that spawns itself; an instance that draws a rectangle and, in the
// GUI pass, prints the particle counts and the draws the recording device
// received in the frame.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

void TestClient_PrintRecordedDraws();

namespace {
game::Builtin part_type_create{"part_type_create"};
game::Builtin part_type_shape{"part_type_shape"};
game::Builtin part_type_life{"part_type_life"};
game::Builtin part_type_death{"part_type_death"};
game::Builtin part_type_exists{"part_type_exists"};
game::Builtin part_system_create{"part_system_create"};
game::Builtin part_system_depth{"part_system_depth"};
game::Builtin part_system_exists{"part_system_exists"};
game::Builtin part_system_automatic_draw{"part_system_automatic_draw"};
game::Builtin part_particles_create{"part_particles_create"};
game::Builtin part_particles_count{"part_particles_count"};
game::Builtin part_emitter_create{"part_emitter_create"};
game::Builtin part_emitter_region{"part_emitter_region"};
game::Builtin part_emitter_stream{"part_emitter_stream"};
game::Builtin effect_create_above{"effect_create_above"};
game::Builtin draw_rectangle{"draw_rectangle"};
int g_behind = -1, g_front = -1, g_runaway = -1, g_frames = 0;
}  // namespace

GAME_EVENT(obj_partdraw, Create, 0) {
  const game::Value square = part_type_create();
  part_type_shape(square, 2);
  part_type_life(square, 100, 100);
  g_behind = part_system_create().Int();
  part_system_depth(g_behind, 10);
  part_particles_create(g_behind, 50, 50, square, 3);
  const game::Value stream = part_emitter_create(g_behind);
  part_emitter_region(g_behind, stream, 0, 100, 0, 100, 1, 0);
  part_emitter_stream(g_behind, stream, square, 1);
  g_front = part_system_create().Int();
  part_system_depth(g_front, -10);
  part_particles_create(g_front, 60, 60, square, 2);
  effect_create_above(1, 100, 100, 1, 0x0000FF);  // a ring in front of everything
  // Bad input: a system and type that do not exist, a type whose death
  // makes itself with a life of 0, a stream of a billion a frame.
  part_particles_create(99, 0, 0, square, 1);
  part_particles_create(g_behind, 0, 0, 99, 1);
  std::printf("exists %d %d\n", part_system_exists(1000).Int(), part_type_exists(-1).Int());
}

GAME_EVENT(obj_partflood, Create, 0) {
  const game::Value loop = part_type_create();
  part_type_life(loop, 0, 0);
  part_type_death(loop, 1, loop);
  g_runaway = part_system_create().Int();
  part_system_automatic_draw(g_runaway, false);  // a million quads a frame would say nothing more
  part_particles_create(g_runaway, 0, 0, loop, 1);
  const game::Value flood = part_type_create();
  const game::Value em = part_emitter_create(g_runaway);
  part_emitter_stream(g_runaway, em, flood, 1000000000);
}

GAME_EVENT(obj_partdraw, Draw, 0) { draw_rectangle(0, 0, 10, 10, false); }

GAME_EVENT(obj_partdraw, Draw, 64) {
  std::printf("particles %d %d %d %d\n", g_frames++, part_particles_count(g_behind).Int(),
              part_particles_count(g_front).Int(), part_particles_count(g_runaway).Int());
  TestClient_PrintRecordedDraws();
}

// An effect made in the first room, counted each step; the first step
// goes to the next room, where the effect's particles are gone.
namespace {
game::Builtin effect_create_below{"effect_create_below"};
game::Builtin room_goto{"room_goto"};
int g_effectSteps = 0;
}  // namespace
GAME_EVENT(obj_partroom, Create, 0) {
  if (g_effectSteps == 0) effect_create_below(3, 100, 100, 0, 0xFFFFFF);  // a small firework: 75
}
GAME_EVENT(obj_partroom, Step, 0) {
  std::printf("effects %d %d\n", g_effectSteps, part_particles_count(0).Int());
  if (g_effectSteps++ == 0) room_goto(1);
}
