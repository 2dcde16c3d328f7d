// Units of the test client for the vector-sprite tests: an object that draws
// the vector sprites of the game and asks their shapes for points, and one
// that reports the sprite's size and box.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin draw_sprite_ext{"draw_sprite_ext"};
game::Builtin draw_shape{"draw_shape"};
game::Builtin collision_shape{"collision_shape"};
game::Builtin sprite_get_width{"sprite_get_width"};
game::Builtin sprite_get_height{"sprite_get_height"};
game::Builtin sprite_get_number{"sprite_get_number"};
game::Builtin sprite_get_bbox_right{"sprite_get_bbox_right"};
game::Builtin collision_point{"collision_point"};
game::Builtin test_screen_save{"test_screen_save"};
}  // namespace

// Sprite 0: a 20 x 20 red square with a blue 10 x 10 square over its lower
// right quarter. Sprite 1: a green square masked to its left half by a
// clip-depth object, then a yellow square deeper than the mask.
GAME_EVENT(obj_vector, Draw, 0) {
  draw_sprite(0, 0, 20, 20);
  draw_sprite_ext(0, 0, 100, 20, 2, 2, 0, 0xFFFFFF, 1);   // twice the size
  draw_sprite_ext(0, 0, 200, 60, 2, 2, 90, 0xFFFFFF, 1);  // turned a quarter
  draw_sprite(1, 0, 20, 120);
  // Shape id 1 of sprite 0 at (260, 140), half size: a 10 x 10 red square.
  draw_shape(0, 1, 1, 0, 260, 140, 0.5, 0.5, 0, 0xFFFFFF, 0, 1);
}

GAME_EVENT(obj_vector, Create, 0) {
  std::printf("vector size %d %d frames %d bbox right %d\n", sprite_get_width(0).Int(), sprite_get_height(0).Int(),
              sprite_get_number(0).Int(), sprite_get_bbox_right(0).Int());
  // The shape at (0, 0) scale 1: inside at (5, 5), outside at (25, 5); turned a
  // quarter (counter-clockwise on screen) it covers (5, -5) and not (5, 5).
  std::printf("shape hits %d %d %d %d %d\n", collision_shape(0, 1, 0, 0, 0, 1, 1, 5, 5).Bool(),
              collision_shape(0, 1, 0, 0, 0, 1, 1, 25, 5).Bool(), collision_shape(0, 1, 0, 0, 90, 1, 1, 5, -5).Bool(),
              collision_shape(0, 1, 0, 0, 90, 1, 1, 5, 5).Bool(), collision_shape(0, 99, 0, 0, 0, 1, 1, 5, 5).Bool());
}

// Precise collisions with the sprite's run-length mask: the instance of
// obj_masked stands at (300, 200); its mask is solid only on the left half.
GAME_EVENT(obj_vector, Step, 0) {
  std::printf("mask hits %d %d\n", collision_point(302, 205, 1, true, false).Int() >= 0,
              collision_point(315, 205, 1, true, false).Int() >= 0);
}

GAME_EVENT(obj_vector, Draw, 75) { std::printf("screenshot %d\n", test_screen_save().Int()); }
