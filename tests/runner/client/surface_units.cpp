// Test units for surfaces, read-back and screen saving, written as the game's
// own are: they reach the runner only through core/game_api.h and
// world/unit_world.h. Each prints what it read as "<what> <value>" lines.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin surface_create{"surface_create"};
game::Builtin surface_exists{"surface_exists"};
game::Builtin surface_free{"surface_free"};
game::Builtin surface_set_target{"surface_set_target"};
game::Builtin surface_reset_target{"surface_reset_target"};
game::Builtin surface_get_width{"surface_get_width"};
game::Builtin surface_getpixel{"surface_getpixel"};
game::Builtin surface_getpixel_ext{"surface_getpixel_ext"};
game::Builtin surface_save{"surface_save"};
game::Builtin surface_save_part{"surface_save_part"};
game::Builtin surface_copy{"surface_copy"};
game::Builtin surface_resize{"surface_resize"};
game::Builtin screen_save{"screen_save"};
game::Builtin screen_save_part{"screen_save_part"};
game::Builtin draw_getpixel{"draw_getpixel"};
game::Builtin draw_getpixel_ext{"draw_getpixel_ext"};
game::Builtin draw_clear_alpha{"draw_clear_alpha"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_get_surface{"buffer_get_surface"};
game::Builtin buffer_set_surface{"buffer_set_surface"};
game::Builtin buffer_peek{"buffer_peek"};
game::Builtin buffer_poke{"buffer_poke"};

constexpr double kBufferFixed = 0, kBufferU8 = 1;
int g_surfaceFrame = 0;

void Print(const char* what, game::Value value) {
  if (value.IsUndefined()) std::printf("%s undefined\n", what);
  else std::printf("%s %.0f\n", what, RValue_ToReal(value.Raw()));
}
}  // namespace

// Frame 0: a surface filled red through a target, read back by pixel and
// by buffer, written through a buffer, saved; the back buffer filled and
// saved. Frame 1 leaves a target set; frame 2 finds the stack recovered,
// then asks for a surface without width.
GAME_EVENT(obj_surfacer, Step, 0) {
  const int frame = g_surfaceFrame++;
  if (frame == 0) {
    const game::Value s = surface_create(16, 8);
    Print("surface", s);
    Print("set", surface_set_target(s));
    draw_clear_alpha(0x0000FF, 1);
    Print("reset", surface_reset_target());
    Print("reset again", surface_reset_target());
    Print("pixel", surface_getpixel(s, 3, 3));
    Print("pixel ext", surface_getpixel_ext(s, 3, 3));
    Print("pixel outside", surface_getpixel(s, 20, 3));
    const game::Value b = buffer_create(16 * 8 * 4, kBufferFixed, 1);
    buffer_get_surface(b, s, 0, 0, 0);
    std::printf("bytes");
    for (int i = 0; i < 4; ++i) std::printf(" %.0f", RValue_ToReal(buffer_peek(b, i, kBufferU8).Raw()));
    std::printf("\n");
    buffer_poke(b, 2, kBufferU8, 0);  // the first pixel: red off, green on
    buffer_poke(b, 1, kBufferU8, 255);
    buffer_set_surface(b, s, 0, 0, 0);
    Print("written", surface_getpixel_ext(s, 0, 0));
    const game::Value shortBuffer = buffer_create(10, kBufferFixed, 1);
    buffer_set_surface(shortBuffer, s, 0, 0, 0);
    Print("after short", surface_getpixel_ext(s, 0, 0));
    surface_save(s, "surf.png");
    surface_save_part(s, "part.png", 14, 6, 4, 4);
    Print("huge", surface_create(100000, 10));
    Print("bad resize", surface_resize(s, 8193, 10));
    Print("resize", surface_resize(s, 32, 8));
    Print("width", surface_get_width(s));
    draw_clear_alpha(0x204060, 1);  // the back buffer
    Print("screen pixel", draw_getpixel(5, 5));
    Print("screen pixel ext", draw_getpixel_ext(5, 5));
    screen_save("screen.png");
    screen_save_part("screen_part.png", 100, 50, 64, 64);
    surface_free(s);
    Print("freed exists", surface_exists(s));
    Print("freed set", surface_set_target(s));
  } else if (frame == 1) {
    const game::Value s = surface_create(4, 4);
    Print("unbalanced set", surface_set_target(s));
  } else if (frame == 2) {
    Print("recovered reset", surface_reset_target());
    std::fflush(stdout);
    Print("zero size", surface_create(0, 10));  // a runtime error: the run ends here
  }
}
