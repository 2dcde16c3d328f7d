// The bunnymark's game: the room's creation code makes the bunnies (and
// turns the application surface off when the bunnymark was asked to), each
// bunny starts with a random velocity, moves by it (the runner's own motion)
// and bounces at the room's edges in its step. Bunnies have no draw event:
// the room draws their 32 x 32 sprite itself.
#include <cstdint>

#include "core/game_api.h"
#include "world/unit_world.h"

int Bunnymark_Count();
bool Bunnymark_SurfaceOff();

namespace {
game::Builtin instance_create_depth{"instance_create_depth"};
game::Builtin application_surface_enable{"application_surface_enable"};
game::Var x{"x"};
game::Var y{"y"};
game::Var hspeed{"hspeed"};
game::Var vspeed{"vspeed"};

constexpr double kWidth = 1280, kHeight = 720, kSize = 32;

// A small fixed generator: the same scene every run.
uint32_t g_seed = 1;
double Random01() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return double(g_seed >> 8) / double(1u << 24);
}
}  // namespace

GAME_ROOM_CODE(rm_bunnies) {
  if (Bunnymark_SurfaceOff()) application_surface_enable(false);
  for (int i = 0; i < Bunnymark_Count(); ++i) {
    instance_create_depth(Random01() * (kWidth - kSize), Random01() * (kHeight - kSize), 0, 0);
  }
}

GAME_EVENT(obj_bunny, Create, 0) {
  game::Set(hspeed, self, game::Value(Random01() * 8 - 4));
  game::Set(vspeed, self, game::Value(Random01() * 8 - 4));
}

GAME_EVENT(obj_bunny, Step, 0) {
  const double px = game::Get(x, self).Real(), py = game::Get(y, self).Real();
  if (px < 0 || px > kWidth - kSize) game::Set(hspeed, self, game::Value(-game::Get(hspeed, self).Real()));
  if (py < 0 || py > kHeight - kSize) game::Set(vspeed, self, game::Value(-game::Get(vspeed, self).Real()));
}
