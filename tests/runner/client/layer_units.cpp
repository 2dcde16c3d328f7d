// Units of the test client for the layer tests: an object that lists the
// layers and elements of its room, builds elements and a tilemap, and feeds
// the layer builtins bad input; one that paints the eight tile-flag
// combinations of tile 1 into a tilemap.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin layer_get_all{"layer_get_all"};
game::Builtin layer_get_all_elements{"layer_get_all_elements"};
game::Builtin layer_get_depth{"layer_get_depth"};
game::Builtin layer_create{"layer_create"};
game::Builtin layer_destroy{"layer_destroy"};
game::Builtin layer_depth{"layer_depth"};
game::Builtin layer_sprite_create{"layer_sprite_create"};
game::Builtin layer_sprite_destroy{"layer_sprite_destroy"};
game::Builtin layer_instance_get_instance{"layer_instance_get_instance"};
game::Builtin layer_get_element_type{"layer_get_element_type"};
game::Builtin layer_tilemap_create{"layer_tilemap_create"};
game::Builtin layer_tilemap_get_id{"layer_tilemap_get_id"};
game::Builtin layer_exists{"layer_exists"};
game::Builtin tilemap_set{"tilemap_set"};
game::Builtin tilemap_get{"tilemap_get"};
game::Builtin tile_set_index{"tile_set_index"};
game::Builtin tile_set_mirror{"tile_set_mirror"};
game::Builtin tile_set_flip{"tile_set_flip"};
game::Builtin tile_set_rotate{"tile_set_rotate"};
game::Builtin tile_get_index{"tile_get_index"};
game::Builtin tile_get_flip{"tile_get_flip"};
game::Builtin tilemap_get_global_mask{"tilemap_get_global_mask"};
game::Builtin instance_create_layer{"instance_create_layer"};
game::Builtin layer_background_create{"layer_background_create"};
game::Builtin layer_background_get_alpha{"layer_background_get_alpha"};
game::Builtin layer_background_get_xscale{"layer_background_get_xscale"};
game::Builtin layer_background_get_visible{"layer_background_get_visible"};
game::Builtin layer_background_blend{"layer_background_blend"};
game::Builtin layer_background_get_blend{"layer_background_get_blend"};
game::Builtin layer_sprite_blend{"layer_sprite_blend"};
game::Builtin layer_sprite_get_blend{"layer_sprite_get_blend"};
game::Builtin layer_tile_create{"layer_tile_create"};
game::Builtin layer_tile_blend{"layer_tile_blend"};
game::Builtin layer_tile_get_blend{"layer_tile_get_blend"};
game::Builtin layer_tile_visible{"layer_tile_visible"};
game::Builtin layer_tile_get_visible{"layer_tile_get_visible"};
game::Builtin layer_tile_exists{"layer_tile_exists"};
game::Builtin layer_get_element_layer{"layer_get_element_layer"};
game::Builtin array_get{"array_get"};
game::Builtin array_length_1d{"array_length_1d"};

std::string List(const game::Value& array) {
  std::string out;
  const int n = array_length_1d(array).Int();
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(array_get(array, i).Int());
  return out;
}
}  // namespace

// In the room of the order test: layers from the room data (ids 5 and 9),
// the instances layer listing 100001, 100002, 100003.
GAME_EVENT(obj_layers, Create, 0) {
  static bool done = false;  // the first of the room's instances runs the test
  if (done) return;
  done = true;
  std::printf("layers %s\n", List(layer_get_all()).c_str());
  std::string held;
  const game::Value elements = layer_get_all_elements(9);
  for (int i = 0; i < array_length_1d(elements).Int(); ++i) {
    held += (i ? " " : "") + std::to_string(layer_instance_get_instance(array_get(elements, i)).Int());
  }
  std::printf("instances layer holds %s\n", held.c_str());

  const int made = layer_create(100, "made").Int();
  std::printf("new layer above data ids %d\n", made > 9);
  const int a = layer_sprite_create(made, 0, 0, 0).Int();
  const int b = layer_sprite_create(made, 0, 0, 0).Int();
  const int c = layer_sprite_create(made, 0, 0, 0).Int();
  std::printf(
      "elements made a b c listed %s\n",
      List(layer_get_all_elements(made)) == std::to_string(c) + " " + std::to_string(b) + " " + std::to_string(a)
          ? "c b a"
          : List(layer_get_all_elements(made)).c_str());
  std::printf("sprite kind %d\n", layer_get_element_type(a).Int());
  layer_depth(made, -10);
  std::printf("layers after depth %s\n", List(layer_get_all()).c_str());

  // Tile words keep their flags.
  const int word = tile_set_index(tile_set_flip(0, 1), 5).Int();
  std::printf("word %d index %d flip %d mask %.0f\n", word, tile_get_index(word).Int(), tile_get_flip(word).Int(),
              tilemap_get_global_mask().Real());

  // Bad input: each is reported and the game goes on.
  const int map = layer_tilemap_create(made, 0, 0, 0, 4, 3).Int();
  std::printf("set in range %d outside %d\n", tilemap_set(map, 1, 3, 2).Bool(), tilemap_set(map, 1, 4, 0).Bool());
  std::printf("negative index stored %d\n", tilemap_set(map, -1, 0, 0).Bool());
  std::printf("read outside %d\n", tilemap_get(map, 4, 0).Int());
  std::printf("huge map %d\n", layer_tilemap_create(made, 0, 0, 0, 100000, 10000).Int());
  std::printf("negative map %d\n", layer_tilemap_create(made, 0, 0, 0, -4, 3).Int());
  // Element setters and getters, and their defaults for a missing element.
  const int bg = layer_background_create(made, 0).Int();
  layer_background_blend(bg, -1);
  const int tile = layer_tile_create(made, 0, 0, 0, 0, 0, 16, 16).Int();
  layer_tile_blend(tile, 255);
  layer_tile_visible(tile, 0.4);
  layer_sprite_blend(b, -1);
  std::printf("missing background alpha %g xscale %g visible %g\n", layer_background_get_alpha(99999).Real(),
              layer_background_get_xscale(99999).Real(), layer_background_get_visible(99999).Real());
  std::printf("blends %.0f %.0f %.0f tile visible %d any kind exists %d\n", layer_background_get_blend(bg).Real(),
              layer_sprite_get_blend(b).Real(), layer_tile_get_blend(tile).Real(), layer_tile_get_visible(tile).Int(),
              layer_tile_exists(c).Int());
  layer_sprite_destroy(bg);  // any kind goes
  std::printf("background gone %d\n", layer_get_element_layer(bg).Int());
  layer_destroy(made);
  std::printf("destroyed exists %d depth %d\n", layer_exists(made).Int(), layer_get_depth(made).Int());
  layer_sprite_destroy(a);
  std::printf("placed on a missing layer %d\n", instance_create_layer(10, 10, 12345, 0).Int());
}

// Eight tiles of tile 1 along row 0 of the room's tilemap, one for each
// combination of mirror (bit 0 of the column), flip (bit 1) and rotate (bit 2),
// a column apart.
GAME_EVENT(obj_flags, Create, 0) {
  const int map = layer_tilemap_get_id("Tiles").Int();
  for (int combination = 0; combination < 8; ++combination) {
    int word = tile_set_index(0, 1).Int();
    word = tile_set_mirror(word, combination & 1).Int();
    word = tile_set_flip(word, (combination >> 1) & 1).Int();
    word = tile_set_rotate(word, (combination >> 2) & 1).Int();
    tilemap_set(map, word, combination * 2, 0);
  }
}
