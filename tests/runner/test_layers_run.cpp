// Room layers in a whole new-style client, from rooms our writer gives
// layers: the order of layers and elements, instances bound to the layer
// the room data names, bad input reported; under a display, the eight
// tile-flag combinations of an asymmetric tile, a layered room that draws
// the same frame as the classic room describing the same scene, and the
// tilemap drawing builtins; the pixel and cell builtins of tilemaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "layer_game.h"

namespace {

using namespace testing_support;
using namespace layer_game;

std::string LayerGame(const std::string& rooms) {
  return R"({
    "header": {"bytecode_version": 15, "major": 2, "game_name": "vesk_layers", "display_name": "Vesk layers",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 0, 0, 255]}},
                 {"raw": {"width": 32, "height": 16, "hex": ")" +
         TileSetHex() + R"("}}],
    "texture_pages": [{"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0},
                      {"width": 32, "height": 16, "target_width": 32, "target_height": 16,
                       "bound_width": 32, "bound_height": 16, "page": 1}],
    "sprites": [{"name": "spr_red", "width": 16, "height": 16, "frames": [0]},
                {"name": "spr_set", "width": 32, "height": 16, "frames": [1]}],
    "background_images": [{"name": "ts", "page": 1, "tile_set_version": 2, "tile_width": 16, "tile_height": 16,
                           "columns": 2, "frames_per_tile": 1, "tile_count": 2, "tiles": [0, 1]}],
    "objects": [{"name": "obj_layers", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_layers_Create_0"}]},
                {"name": "obj_flags", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_flags_Create_0"}]},
                {"name": "obj_box", "sprite": 0},
                {"name": "obj_shooter", "events": [{"type": 8, "subtype": 75,
                                                    "code": "qel_Object_obj_shooter_Draw_75"}]},
                {"name": "obj_cells", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_cells_Create_0"}]},
                {"name": "obj_tile_drawer",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_tile_drawer_Create_0"},
                            {"type": 8, "subtype": 0, "code": "qel_Object_obj_tile_drawer_Draw_0"}]}],
    "rooms": [)" +
         rooms + R"(]
  })";
}

TEST(LayersRun, OrderOfLayersAndElementsAndBadInput) {
  std::string out;
  const RunResult run = RunHeadless(LayerGame(R"({"name": "rm_order",
      "layers": [{"id": 5, "name": "Back", "type": "background", "depth": 100, "sprite": 0},
                 {"id": 9, "name": "Instances", "type": "instances", "depth": 0,
                  "instances": [100001, 100002, 100003]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_layers", "id": 100001},
                    {"x": 0, "y": 0, "object": "obj_layers", "id": 100002},
                    {"x": 0, "y": 0, "object": "obj_layers", "id": 100003}]})"),
                                    2, &out);
  ASSERT_EQ(run.exitCode, 0) << out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  // Ascending depth; the instances layer's data lists a, b, c, read to the
  // front (c, b, a) and reversed again by the run-time room's copy.
  EXPECT_NE(run.output.find("layers 9 5\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("instances layer holds 100001 100002 100003\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("new layer above data ids 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("elements made a b c listed c b a\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("sprite kind 4\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("layers after depth 10 9 5\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("word 536870917 index 5 flip 1 mask 2147483647\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("set in range 1 outside 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("negative index stored 0\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("tilemap_set() - tile index outside tile set size"), std::string::npos) << out;
  EXPECT_NE(run.output.find("read outside -1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("huge map -1\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("a tilemap of 100000 x 10000 cells is refused"), std::string::npos) << out;
  EXPECT_NE(run.output.find("negative map -1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("missing background alpha 0 xscale 1 visible 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("blends -1 4294967295 255 tile visible 1 any kind exists 1\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("background gone -1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("destroyed exists 0 depth -1\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("layer_get_depth() - layer not found in current room"), std::string::npos) << out;
  EXPECT_NE(run.output.find("placed on a missing layer -4\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("Specified layer does not exist"), std::string::npos) << out;
}

// Every cell of a 200 x 200 map written at a pixel and read back by cell and
// by pixel, and the other way round; the map's edges; bad input reported.
TEST(LayersRun, TilemapPixelsAndCellsRoundTrip) {
  std::string out;
  const RunResult run = RunHeadless(LayerGame(R"({"name": "rm_cells", "width": 320, "height": 240,
      "layers": [{"id": 1, "name": "Instances", "type": "instances", "depth": 0, "instances": [100001]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_cells", "id": 100001}]})"),
                                    1, &out);
  ASSERT_EQ(run.exitCode, 0) << out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  EXPECT_NE(run.output.find("exists 1 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("tile size 16 16\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("pixel to cell: written 40000 read by cell 40000 by pixel 40000 as cell 40000\n"),
            std::string::npos)
      << run.output;
  // Every seventh row and third column (29 x 67 cells), four corners each.
  EXPECT_NE(run.output.find("cell to pixel: corners read 7772\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("edges 0 -1 199 -1 -1 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("not a number -1 -1 0 -1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("moved to 0: cell 1 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("frame 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("index past the set 0\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("tilemap_set_at_pixel() - tile index outside tile set count"), std::string::npos) << out;
  EXPECT_NE(run.output.find("without a set -1 -1\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("tilemap_get_at_pixel() - could not find tileset for this map"), std::string::npos) << out;
  EXPECT_NE(out.find("tilemap_get_tile_width() - could not find tileset for this map"), std::string::npos) << out;
  EXPECT_NE(run.output.find("missing map -1 -1\n"), std::string::npos) << run.output;
  EXPECT_NE(out.find("tilemap_get_frame() - couldn't find specified tilemap"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// Pixels, under a display
// ---------------------------------------------------------------------------

TEST(LayersWindow, EachTileFlagCombinationTurnsTheTile) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  std::string cells = "0";
  for (int i = 1; i < 32; ++i) cells += ", 0";
  Frame f;
  ASSERT_TRUE(Shoot(LayerGame(R"({"name": "rm_flags", "width": 320, "height": 240, "colour": 4210752,
      "layers": [{"id": 1, "name": "Tiles", "type": "tilemap", "depth": 0, "tile_set": 0,
                  "width": 16, "height": 2, "cells": [)" +
                              cells + R"(]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_flags"}, {"x": 0, "y": 0, "object": "obj_shooter"}]})"),
                    &f));
  ASSERT_EQ(f.image.width, 320);
  const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;
  // Quadrants top-left, top-right, bottom-left, bottom-right as drawn, for
  // combination = mirror | flip << 1 | rotate << 2: mirror reflects left and
  // right, flip top and bottom, and rotate then turns a quarter clockwise.
  const uint32_t expected[8][4] = {
      {R, G, B, W}, {G, R, W, B}, {B, W, R, G}, {W, B, G, R}, {B, R, W, G}, {W, G, B, R}, {R, B, G, W}, {G, W, R, B},
  };
  for (int c = 0; c < 8; ++c) {
    const int x = c * 32;
    const uint32_t got[4] = {f.At(x + 4, 4), f.At(x + 12, 4), f.At(x + 4, 12), f.At(x + 12, 12)};
    for (int q = 0; q < 4; ++q) EXPECT_EQ(got[q], expected[c][q]) << "combination " << c << " quadrant " << q;
  }
  EXPECT_EQ(f.At(16 + 4, 4), 0x404040u);  // the room's colour between tiles
}

// draw_tilemap draws a map from a hidden layer where the draw event says,
// each cell turned by its flags, empty cells left alone; draw_tile one tile.
TEST(LayersWindow, DrawTilemapAndDrawTileDrawWhereAsked) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  Frame f;
  ASSERT_TRUE(Shoot(LayerGame(R"({"name": "rm_drawn", "width": 320, "height": 240, "colour": 4210752,
      "layers": [{"id": 1, "name": "Instances", "type": "instances", "depth": 0, "instances": [100001, 100002]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_tile_drawer", "id": 100001},
                    {"x": 0, "y": 0, "object": "obj_shooter", "id": 100002}]})"),
                    &f));
  ASSERT_EQ(f.image.width, 320);
  const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, room = 0x404040;
  struct Probe {
    int x, y;
    uint32_t colour;
    const char* what;
  };
  const Probe probes[] = {
      {44, 64, R, "cell (0, 0) top-left"},     {52, 72, W, "cell (0, 0) bottom-right"},
      {60, 64, G, "mirrored: top-left"},       {68, 64, R, "mirrored: top-right"},
      {76, 80, B, "rotated: top-left"},        {84, 80, R, "rotated: top-right"},
      {76, 64, room, "empty cell (2, 0)"},     {44, 80, room, "empty cell (0, 1)"},
      {36, 64, room, "left of the map"},       {90, 64, room, "right of the map"},
      {204, 104, B, "flipped tile: top-left"}, {212, 112, G, "flipped tile: bottom-right"},
  };
  for (const Probe& p : probes) EXPECT_EQ(f.At(p.x, p.y), p.colour) << p.what;
}

TEST(LayersWindow, ALayeredRoomDrawsTheClassicRoomsFrame) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const char* common = R"("width": 320, "height": 240, "colour": 4210752)";
  Frame classic, layered;
  ASSERT_TRUE(Shoot(LayerGame(std::string(R"({"name": "rm_classic", )") + common + R"(,
      "backgrounds": [{"visible": true, "index": 0, "x": 40, "y": 40, "tile_x": false, "tile_y": false}],
      "tiles": [{"x": 100, "y": 60, "background": 0, "left": 16, "top": 0, "width": 16, "height": 16, "depth": 10}],
      "instances": [{"x": 104, "y": 64, "object": "obj_box"}, {"x": 0, "y": 0, "object": "obj_shooter"}]})"),
                    &classic));
  ASSERT_TRUE(Shoot(LayerGame(std::string(R"({"name": "rm_layered", )") + common + R"(,
      "layers": [{"id": 1, "type": "background", "depth": 1000, "x": 40, "y": 40, "sprite": 1},
                 {"id": 2, "type": "assets", "depth": 10,
                  "tiles": [{"x": 100, "y": 60, "background": 1, "left": 16, "top": 0, "width": 16, "height": 16}]},
                 {"id": 3, "type": "instances", "depth": 0, "instances": [100001, 100002]}],
      "instances": [{"x": 104, "y": 64, "object": "obj_box", "id": 100001},
                    {"x": 0, "y": 0, "object": "obj_shooter", "id": 100002}]})"),
                    &layered));
  ASSERT_EQ(classic.image.width, layered.image.width);
  ASSERT_EQ(classic.image.height, layered.image.height);
  EXPECT_EQ(classic.At(50, 45), 0x000000u);   // the set's black half at (40, 40)
  EXPECT_EQ(classic.At(60, 45), 0xFF0000u);   // its red quadrant
  EXPECT_EQ(classic.At(102, 62), 0xFF0000u);  // the tile's red quadrant
  EXPECT_EQ(classic.At(110, 70), 0xFF0000u);  // the box over the tile
  int differing = 0;
  for (int32_t y = 0; y < classic.image.height; ++y) {
    for (int32_t x = 0; x < classic.image.width; ++x) differing += classic.At(x, y) != layered.At(x, y);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
