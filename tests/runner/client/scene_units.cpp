// Units of the test client for the room-drawing tests: an object that draws
// sprites in its draw event, one that draws in the GUI pass, one with every
// draw pass (the trace shows their order), one that resizes the window and
// moves the pointer, and one that saves the frame at the end of the GUI pass.
#include <cstdint>
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin draw_sprite_ext{"draw_sprite_ext"};
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin tile_get_x{"tile_get_x"};
game::Builtin tile_add{"tile_add"};
game::Builtin test_screen_save{"test_screen_save"};
game::Builtin window_set_size{"window_set_size"};
game::Builtin window_get_width{"window_get_width"};
game::Builtin window_mouse_set{"window_mouse_set"};
game::Builtin window_mouse_get_x{"window_mouse_get_x"};
game::Builtin window_view_mouse_get_x{"window_view_mouse_get_x"};
game::Builtin window_views_mouse_get_x{"window_views_mouse_get_x"};
game::Builtin tile_layer_find{"tile_layer_find"};
game::Builtin tile_delete{"tile_delete"};
game::Builtin tile_get_id{"tile_get_id"};
game::Builtin tile_get_count{"tile_get_count"};
game::Builtin sprite_assign{"sprite_assign"};
game::Builtin background_flush{"background_flush"};
game::Builtin draw_set_colour_write_enable{"draw_set_colour_write_enable"};
int g_sizerSteps = 0;
}  // namespace

uint64_t TestClient_HiddenRoomColours();  // app_surface_copies.cpp

// Sprite 0 is a 32 x 16 bar with its origin in the middle; sprite 1 has three
// frames (green, blue, white).
GAME_EVENT(obj_painter, Draw, 0) {
  draw_sprite_ext(0, 0, 200, 100, 1, 1, 90, 0xFFFFFF, 1);  // stands upright
  draw_sprite(1, 7, 240, 20);                              // frame 7 of 3: blue
  draw_sprite_ext(1, 2, 260, 20, 2, 2, 0, 0x0000FF, 1);    // white tinted red, twice the size
  draw_sprite_ext(1, 2, 300, 20, 1, 1, 0, 0xFFFFFF, 0.5);  // white at half alpha
  // Bad input is reported and draws nothing.
  draw_sprite(-1, 0, 0, 0);
  draw_sprite(5, 0, 0, 0);
  tile_get_x(12345);
  tile_add(99, 0, 0, 16, 16, 0, 0, 0);
  window_set_size(0, -5);
}

// A magenta square at the top-left of the GUI.
GAME_EVENT(obj_gui, Draw, 64) {
  draw_set_colour(0xFF00FF);
  draw_rectangle(0, 0, 9, 9, false);
}

// How many views so far left the room's colour out of their clear.
GAME_EVENT(obj_hidden, Draw, 64) {
  std::printf("hidden room colours %llu\n", static_cast<unsigned long long>(TestClient_HiddenRoomColours()));
}

// Red is not written between the draw-begin pass and the draw-end pass.
GAME_EVENT(obj_red_masker, Draw, 72) { draw_set_colour_write_enable(false, true, true, true); }
GAME_EVENT(obj_red_masker, Draw, 73) { draw_set_colour_write_enable(true, true, true, true); }

GAME_EVENT(obj_passes, Draw, 76) {}
GAME_EVENT(obj_passes, Draw, 72) {}
GAME_EVENT(obj_passes, Draw, 0) {}
GAME_EVENT(obj_passes, Draw, 73) {}
GAME_EVENT(obj_passes, Draw, 77) {}
GAME_EVENT(obj_passes, Draw, 74) {}
GAME_EVENT(obj_passes, Draw, 64) {}
GAME_EVENT(obj_passes, Draw, 75) {}

// Widens the window to 1000 x 600 at once; ten frames later, when the new
// size is in force, puts the pointer at (600, 300).
GAME_EVENT(obj_sizer, Create, 0) { window_set_size(1000, 600); }
GAME_EVENT(obj_sizer, Step, 0) {
  if (++g_sizerSteps == 12) window_mouse_set(600, 300);
}

// Two overlapping tiles at one depth: ids in order, the nearer centre found,
// a right edge outside the box, the second tile first after the first goes.
GAME_EVENT(obj_tiler, Create, 0) {
  const int a = tile_add(1, 0, 0, 16, 16, 0, 0, 5).Int();
  const int b = tile_add(1, 0, 0, 16, 16, 10, 10, 5).Int();
  const bool nearer = tile_layer_find(5, 12, 12).Int() == a;
  const bool edge = tile_layer_find(5, 16, 12).Int() == b;
  tile_delete(a);
  std::printf("tiles %d %d %d %d %d\n", b - a, nearer, edge, tile_get_id(0).Int() == b, tile_get_count().Int());
}

// Saves the finished frame (everything but the cursor is drawn by now).
GAME_EVENT(obj_shooter, Draw, 75) {
  std::printf("window %d mouse %d view0 %d view1 %d views %d\n", window_get_width().Int(), window_mouse_get_x().Int(),
              window_view_mouse_get_x(0).Int(), window_view_mouse_get_x(1).Int(), window_views_mouse_get_x().Int());
  std::printf("screenshot %d\n", test_screen_save().Int());
}

// Code in the middle of the room's drawing: the restorer (drawn first) makes
// sprite 0 the bar again, the changer (drawn between two boxes) makes it the
// green square; the flusher takes the bar's page off the device.
GAME_EVENT(obj_restorer, Draw, 0) { sprite_assign(0, 2); }
GAME_EVENT(obj_changer, Draw, 0) { sprite_assign(0, 3); }
GAME_EVENT(obj_flusher, Draw, 0) { background_flush(2); }
