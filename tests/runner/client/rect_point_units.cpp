// Units of the test client for sprites drawn straight into the window (the
// application surface off): sprites moving by fractions of a pixel, the
// rectangles-as-points switch, and the draws made as points.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin test_rects_as_points{"test_rects_as_points"};
game::Builtin test_rect_point_draws{"test_rect_point_draws"};
game::Var id{"id"};
game::Var hspeed{"hspeed"};
game::Var vspeed{"vspeed"};
}  // namespace

// Each sprite its own speed, by fractions of a pixel a frame, as a
// bunnymark's random ones.
GAME_EVENT(obj_mover, Create, 0) {
  const int n = game::Get(id, self).Int();
  game::Set(hspeed, self, game::Value(double(n * 37 % 100) / 61 - 0.8));
  game::Set(vspeed, self, game::Value(double(n * 53 % 100) / 67 - 0.7));
}

GAME_EVENT(obj_triangles_only, Create, 0) { test_rects_as_points(0); }

GAME_EVENT(obj_point_counter, Draw, 64) {
  std::printf("rect point draws window %d ours %d\n", test_rect_point_draws(0).Int(), test_rect_point_draws(1).Int());
}
