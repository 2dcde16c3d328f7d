// Test units for surfaces on a real window, written as the game's own are:
// they reach the runner only through core/game_api.h and world/unit_world.h.
// A multisampled surface (after display_reset with $VESK_TEST_AA samples)
// and four surfaces drawn at once by one shader, each read back and printed,
// then drawn side by side into the window and shot.
#include <cstdio>
#include <cstdlib>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Var display_aa{"display_aa"};
game::Builtin display_reset{"display_reset"};
game::Builtin surface_create{"surface_create"};
game::Builtin surface_set_target{"surface_set_target"};
game::Builtin surface_set_target_ext{"surface_set_target_ext"};
game::Builtin surface_reset_target{"surface_reset_target"};
game::Builtin surface_getpixel_ext{"surface_getpixel_ext"};
game::Builtin draw_surface{"draw_surface"};
game::Builtin draw_clear_alpha{"draw_clear_alpha"};
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_triangle{"draw_triangle"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin shader_set{"shader_set"};
game::Builtin shader_reset{"shader_reset"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_get_surface{"buffer_get_surface"};
game::Builtin buffer_peek{"buffer_peek"};
game::Builtin test_screen_save{"test_screen_save"};
game::Builtin game_end{"game_end"};

constexpr int kSize = 32;
int g_frame = 0;
double g_edge = -1;
double g_slots[4] = {-1, -1, -1, -1};

// The surface's pixels whose red is neither off nor full: the edge's
// blended ones.
int PartialPixels(double surface) {
  const game::Value buffer = buffer_create(kSize * kSize * 4, 0, 1);
  buffer_get_surface(buffer, surface, 0, 0, 0);
  int partial = 0;
  for (int i = 0; i < kSize * kSize; ++i) {
    const int red = buffer_peek(buffer, i * 4 + 2, 1).Int();  // bytes blue, green, red, alpha
    partial += red != 0 && red != 255;
  }
  return partial;
}
}  // namespace

// Frame 0 asks for the samples (taken at the next frame's start). Frame 2
// draws a white triangle with a slanted edge into a new surface and counts
// its blended pixels ("edge partial <n>"), then sets four new surfaces
// together, slots 0-3, and draws one rectangle with the container's first
// shader, which writes another colour to each: each surface's middle pixel
// is printed as "slot <n> <colour>". The GUI pass of frame 3 draws them all
// into the window and saves it; frame 4 ends the game.
GAME_EVENT(obj_surfaces, Step, 0) {
  const int frame = g_frame++;
  if (frame == 0) {
    const char* level = std::getenv("VESK_TEST_AA");
    display_reset(level != nullptr ? std::atoi(level) : 0, false);
  } else if (frame == 2) {
    std::printf("aa levels %d\n", game::Get(display_aa, self).Int());
    g_edge = surface_create(kSize, kSize).Real();
    surface_set_target(g_edge);
    draw_clear_alpha(0x000000, 1);
    draw_set_colour(0xFFFFFF);
    draw_triangle(0, 0, kSize, 0, 0, 24, false);
    surface_reset_target();
    std::printf("edge partial %d\n", PartialPixels(g_edge));
    for (double& surface : g_slots) {
      surface = surface_create(kSize, kSize).Real();
      surface_set_target(surface);
      draw_clear_alpha(0x000000, 1);
      surface_reset_target();
    }
    for (int slot = 0; slot < 4; ++slot) surface_set_target_ext(slot, g_slots[slot]);
    shader_set(0);
    draw_rectangle(4, 4, kSize - 5, kSize - 5, false);
    shader_reset();
    surface_reset_target();
    for (int slot = 0; slot < 4; ++slot)
      std::printf("slot %d %.0f\n", slot, surface_getpixel_ext(g_slots[slot], kSize / 2, kSize / 2).Real());
  } else if (frame == 4) {
    game_end();
  }
}
GAME_EVENT(obj_surfaces, Draw, 64) {
  if (g_frame != 4) return;  // frame 3's, after its step
  draw_clear_alpha(0x404040, 1);
  draw_surface(g_edge, 8, 8);
  for (int slot = 0; slot < 4; ++slot) draw_surface(g_slots[slot], 48 + 40 * slot, 8);
  std::printf("screenshot %d\n", test_screen_save().Int());
}
