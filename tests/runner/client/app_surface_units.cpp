// Units of the test client for the application-surface tests: a window made
// larger than the game, lines and squares drawn in the room and in the GUI
// layer at the sizes the game gives it, the surface switched off, a cursor
// sprite led along a scripted path, virtual keys made visible, and how the
// surface reached the window.
#include <cstdint>
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

uint64_t TestClient_AppSurfaceCopies();  // app_surface_copies.cpp

namespace {
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin draw_line{"draw_line"};
game::Builtin window_set_size{"window_set_size"};
game::Builtin window_set_colour{"window_set_colour"};
game::Builtin window_get_width{"window_get_width"};
game::Builtin window_mouse_set{"window_mouse_set"};
game::Builtin window_mouse_get_x{"window_mouse_get_x"};
game::Builtin window_mouse_get_y{"window_mouse_get_y"};
game::Builtin display_set_gui_size{"display_set_gui_size"};
game::Builtin display_set_gui_maximise{"display_set_gui_maximise"};
game::Builtin application_surface_enable{"application_surface_enable"};
game::Builtin surface_exists{"surface_exists"};
game::Builtin surface_get_width{"surface_get_width"};
game::Builtin action_set_cursor{"action_set_cursor"};
game::Builtin virtual_key_add{"virtual_key_add"};
game::Builtin virtual_key_show{"virtual_key_show"};
game::Var application_surface{"application_surface"};
int g_pointerSteps = 0;

constexpr int kGreen = 0x00FF00, kMagenta = 0xFF00FF;
}  // namespace

// The window grows to 800 x 480 (applied ten frames later); its colour
// shows in the bars (the same either way round as BGR and RGB).
GAME_EVENT(obj_grower, Create, 0) {
  window_set_size(800, 480);
  window_set_colour(0x602060);
}

// A green square and a one-pixel line across the room; drawn through the
// surface scaled twice, the line shows two pixels thick.
GAME_EVENT(obj_liner, Draw, 0) {
  draw_set_colour(kGreen);
  draw_rectangle(20, 20, 39, 39, false);
  draw_line(0, 100.5, 320, 100.5);
}

// The GUI's magenta square at GUI (10, 10) - (19, 19), and what the game can
// ask of the surface.
GAME_EVENT(obj_gui_square, Draw, 64) {
  draw_set_colour(kMagenta);
  draw_rectangle(10, 10, 19, 19, false);
  const game::Value surface = game::Get(application_surface, self);
  std::printf("surface %d exists %d width %d window %d\n", surface.Int(), surface_exists(surface).Int(),
              surface_get_width(surface).Int(), window_get_width().Int());
}

GAME_EVENT(obj_gui_small, Create, 0) { display_set_gui_size(160, 120); }
GAME_EVENT(obj_gui_max, Create, 0) { display_set_gui_maximise(); }
GAME_EVENT(obj_surface_off, Create, 0) { application_surface_enable(false); }

// The cursor is sprite 0; the pointer moves along a scripted path, one
// point a step, once the window has its size.
GAME_EVENT(obj_pointer, Create, 0) { action_set_cursor(0, 0); }
GAME_EVENT(obj_pointer, Step, 0) {
  const int step = ++g_pointerSteps;
  if (step >= 12) window_mouse_set(100 + 20 * (step - 12), 60 + 10 * (step - 12));
  std::printf("pointer %d %d %d\n", step, window_mouse_get_x().Int(), window_mouse_get_y().Int());
}

// Two keys in the units of a 320 x 240 GUI; the second one shown.
GAME_EVENT(obj_keys, Create, 0) {
  display_set_gui_size(320, 240);
  virtual_key_add(16, 16, 32, 16, 65);
  const game::Value shown = virtual_key_add(160, 120, 40, 20, 66);
  virtual_key_show(shown);
}

// How many frames so far showed the surface by a copy.
GAME_EVENT(obj_copies, Draw, 64) {
  std::printf("surface copies %llu\n", static_cast<unsigned long long>(TestClient_AppSurfaceCopies()));
}
