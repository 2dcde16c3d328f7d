// Units of the test client for the tilemap builtins: one that walks every
// cell of a 200 x 200 tilemap through the pixel and cell builtins and feeds
// them bad input; one that draws a tilemap and single tiles with the
// drawing builtins where its draw event says.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin layer_create{"layer_create"};
game::Builtin layer_x{"layer_x"};
game::Builtin layer_y{"layer_y"};
game::Builtin layer_set_visible{"layer_set_visible"};
game::Builtin layer_tilemap_create{"layer_tilemap_create"};
game::Builtin layer_tilemap_exists{"layer_tilemap_exists"};
game::Builtin tilemap_tileset{"tilemap_tileset"};
game::Builtin tilemap_x{"tilemap_x"};
game::Builtin tilemap_y{"tilemap_y"};
game::Builtin tilemap_get_x{"tilemap_get_x"};
game::Builtin tilemap_get_tile_width{"tilemap_get_tile_width"};
game::Builtin tilemap_get_tile_height{"tilemap_get_tile_height"};
game::Builtin tilemap_set{"tilemap_set"};
game::Builtin tilemap_get{"tilemap_get"};
game::Builtin tilemap_set_at_pixel{"tilemap_set_at_pixel"};
game::Builtin tilemap_get_at_pixel{"tilemap_get_at_pixel"};
game::Builtin tilemap_get_cell_x_at_pixel{"tilemap_get_cell_x_at_pixel"};
game::Builtin tilemap_get_cell_y_at_pixel{"tilemap_get_cell_y_at_pixel"};
game::Builtin tilemap_get_frame{"tilemap_get_frame"};
game::Builtin tilemap_clear{"tilemap_clear"};
game::Builtin tile_set_index{"tile_set_index"};
game::Builtin tile_set_mirror{"tile_set_mirror"};
game::Builtin tile_set_flip{"tile_set_flip"};
game::Builtin tile_set_rotate{"tile_set_rotate"};
game::Builtin draw_tilemap{"draw_tilemap"};
game::Builtin draw_tile{"draw_tile"};

// A word for each cell that no other cell has: tile 0 or 1 (the set holds
// two), the bits a map stores unread (19-27, 31) and the three flags.
uint32_t WordOf(int cx, int cy) {
  const uint32_t n = uint32_t(cx * 200 + cy);
  return uint32_t((cx + cy) & 1) | (n % 512) << 19 | ((n / 512) % 16) << 28;
}

int g_map = -1;  // the drawer's map
}  // namespace

// The room holds the tile set "ts" of 16 x 16 tiles (tile 1 in four
// coloured quadrants). A 200 x 200 map at (100, 20) on a layer moved to
// (50, 30): cell (cx, cy) covers room pixels 150 + 16 cx .. and 50 + 16 cy ...
GAME_EVENT(obj_cells, Create, 0) {
  const int layer = layer_create(0, "Map").Int();
  layer_x(layer, 50);
  layer_y(layer, 30);
  const int map = layer_tilemap_create(layer, 100, 20, 0, 200, 200).Int();
  std::printf("exists %d %d\n", layer_tilemap_exists(layer, map).Int(), layer_tilemap_exists(layer, map + 1).Int());
  std::printf("tile size %d %d\n", tilemap_get_tile_width(map).Int(), tilemap_get_tile_height(map).Int());

  // Every cell written at a pixel inside it (a different place in each
  // cell, fractions too) and read back by cell, by pixel and as a cell.
  int written = 0, byCell = 0, byPixel = 0, asCell = 0;
  for (int cy = 0; cy < 200; ++cy) {
    for (int cx = 0; cx < 200; ++cx) {
      const double px = 150 + cx * 16 + (cx * 5 + cy) % 16 + 0.5, py = 50 + cy * 16 + (cx + cy * 3) % 16 + 0.25;
      const double word = WordOf(cx, cy);
      written += tilemap_set_at_pixel(map, word, px, py).Bool();
      byCell += tilemap_get(map, cx, cy).Real() == word;
      byPixel += tilemap_get_at_pixel(map, px, py).Real() == word;
      asCell += tilemap_get_cell_x_at_pixel(map, px, py).Int() == cx &&
                tilemap_get_cell_y_at_pixel(map, px, py).Int() == cy;
    }
  }
  std::printf("pixel to cell: written %d read by cell %d by pixel %d as cell %d\n", written, byCell, byPixel, asCell);

  // And the other way: written by cell, read at the cell's corners.
  tilemap_clear(map, 0);
  int cornersRead = 0;
  for (int cy = 0; cy < 200; cy += 7) {
    for (int cx = 0; cx < 200; cx += 3) {
      tilemap_set(map, double(WordOf(cy, cx)), cx, cy);
      const double left = 150 + cx * 16, top = 50 + cy * 16;
      for (auto [dx, dy] : {std::pair{0.0, 0.0}, {15.99, 0.0}, {0.0, 15.99}, {15.99, 15.99}})
        cornersRead += tilemap_get_at_pixel(map, left + dx, top + dy).Real() == double(WordOf(cy, cx));
    }
  }
  std::printf("cell to pixel: corners read %d\n", cornersRead);

  // The edges: the map's first pixel column is 150, its last 150 + 3199.
  std::printf("edges %d %d %d %d %d %d\n", tilemap_get_cell_x_at_pixel(map, 150, 60).Int(),
              tilemap_get_cell_x_at_pixel(map, 149.9, 60).Int(), tilemap_get_cell_x_at_pixel(map, 3349.9, 60).Int(),
              tilemap_get_cell_x_at_pixel(map, 3350, 60).Int(), tilemap_get_at_pixel(map, 200, 49).Int(),
              tilemap_set_at_pixel(map, 1, 140, 60).Bool());
  // A point that is not a number lies on no cell: nothing read or written.
  const double nan = std::nan("");
  std::printf("not a number %d %d %d %d\n", tilemap_get_cell_x_at_pixel(map, nan, 60).Int(),
              tilemap_get_cell_y_at_pixel(map, 160, nan).Int(), tilemap_set_at_pixel(map, 1, nan, nan).Bool(),
              tilemap_get_at_pixel(map, nan, 60).Int());
  // Moving the map moves its cells.
  tilemap_x(map, 0);
  tilemap_y(map, 0);
  std::printf("moved to %g: cell %d %d\n", tilemap_get_x(map).Real(), tilemap_get_cell_x_at_pixel(map, 66, 46).Int(),
              tilemap_get_cell_y_at_pixel(map, 66, 46).Int());
  std::printf("frame %g\n", tilemap_get_frame(map).Real());

  // Bad input: an index past the set, a missing set, a missing map.
  std::printf("index past the set %d\n", tilemap_set_at_pixel(map, 2, 60, 40).Bool());
  tilemap_tileset(map, 7);
  std::printf("without a set %d %d\n", tilemap_get_at_pixel(map, 60, 40).Int(), tilemap_get_tile_width(map).Int());
  std::printf("missing map %d %d\n", tilemap_get_frame(12345).Int(), tilemap_get_cell_x_at_pixel(12345, 0, 0).Int());
}

// A 3 x 2 map of tile 1 turned three ways (plain, mirrored, rotated) over
// empty cells, on a hidden layer: only the draw event draws it, at (40, 60);
// then tile 1 flipped by itself at (200, 100).
GAME_EVENT(obj_tile_drawer, Create, 0) {
  const int layer = layer_create(0, "Hidden").Int();
  layer_set_visible(layer, 0);
  g_map = layer_tilemap_create(layer, 0, 0, 0, 3, 2).Int();
  const int tile = tile_set_index(0, 1).Int();
  tilemap_set(g_map, tile, 0, 0);
  tilemap_set(g_map, tile_set_mirror(tile, 1), 1, 0);
  tilemap_set(g_map, tile_set_rotate(tile, 1), 2, 1);
}
GAME_EVENT(obj_tile_drawer, Draw, 0) {
  draw_tilemap(g_map, 40, 60);
  draw_tile(0, tile_set_flip(tile_set_index(0, 1), 1), 0, 200, 100);
}
