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
GAME_EVENT(qel_Object_obj_layers_Create_0) {
  UNIT_TRACE("qel_Object_obj_layers_Create_0");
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
  std::printf("elements made a b c listed %s\n",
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
  layer_destroy(made);
  std::printf("destroyed exists %d depth %d\n", layer_exists(made).Int(), layer_get_depth(made).Int());
  layer_sprite_destroy(a);
  std::printf("placed on a missing layer %d\n", instance_create_layer(10, 10, 12345, 0).Int());
}

// Eight tiles of tile 1 along row 0 of the room's tilemap, one for each
// combination of mirror (bit 0 of the column), flip (bit 1) and rotate (bit 2),
// a column apart.
GAME_EVENT(qel_Object_obj_flags_Create_0) {
  UNIT_TRACE("qel_Object_obj_flags_Create_0");
  const int map = layer_tilemap_get_id("Tiles").Int();
  for (int combination = 0; combination < 8; ++combination) {
    int word = tile_set_index(0, 1).Int();
    word = tile_set_mirror(word, combination & 1).Int();
    word = tile_set_flip(word, (combination >> 1) & 1).Int();
    word = tile_set_rotate(word, (combination >> 2) & 1).Int();
    tilemap_set(map, word, combination * 2, 0);
  }
}
