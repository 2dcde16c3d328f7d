// Test units for the back buffer's two homes (the window, a framebuffer of
// its own), written as the game's own are: they reach the runner only
// through core/game_api.h and world/unit_world.h.
#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin draw_primitive_begin{"draw_primitive_begin"};
game::Builtin draw_vertex{"draw_vertex"};
game::Builtin draw_primitive_end{"draw_primitive_end"};
game::Builtin test_call_builtin{"test_call_builtin"};
game::Builtin shader_set{"shader_set"};
game::Builtin shader_reset{"shader_reset"};
game::Builtin display_reset{"display_reset"};

// Culling counter-clockwise faces, or none: the builtin of either generation
// (a unit declaring one generation's would stop the other's games loading).
void Cull(bool on) {
  test_call_builtin("gpu_set_cullmode", on ? 2 : 0);
  test_call_builtin("d3d_set_culling", on ? 1 : 0);
}
}  // namespace

// In each view: the room's top row in yellow; with counter-clockwise faces
// culled, a clockwise triangle (drawn) and a counter-clockwise one; shader 0
// (colour from gl_FragCoord) over the bottom left.
GAME_EVENT(obj_frame, Draw, 0) {
  draw_set_colour(0x00FFFF);
  draw_rectangle(0, 0, 319, 0, 0);
  draw_set_colour(0xFF0000);
  Cull(true);
  draw_primitive_begin(4);
  for (const auto& [x, y] : {std::pair{20, 10}, {80, 10}, {20, 50}, {120, 10}, {120, 50}, {180, 10}}) draw_vertex(x, y);
  draw_primitive_end();
  Cull(false);
  shader_set(0);
  draw_rectangle(0, 60, 159, 119, 0);
  shader_reset();
}

// Multisampling from the next frame on: the back buffer can no longer be
// the window's.
GAME_EVENT(obj_multisampler, Create, 0) { display_reset(4, 0); }
