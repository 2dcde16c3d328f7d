// A whole client drawing its sprites straight into the window (the
// application surface off) on a real window: they go as points there, and
// land on the very pixels they do as triangles. ctest runs this test inside
// xvfb-run; without a display it skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images/image_decode.h"
#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

// A 32 x 32 texture whose every texel differs from its neighbours, as the
// hex of its PNG.
std::string TexturePngHex() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) rgba.insert(rgba.end(), {uint8_t(x * 8), uint8_t(y * 8), uint8_t((x ^ y) * 8), 255});
  std::vector<uint8_t> png;
  EXPECT_TRUE(PNG_Encode(rgba.data(), 32, 32, &png));
  std::string hex;
  char pair[3];
  for (uint8_t b : png) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

// Sprites moving by fractions of a pixel over a 320 x 240 room, the surface
// off; `extra` places more instances after them.
std::string RectPointsGame(const std::string& extra) {
  std::string instances = R"({"x": 0, "y": 0, "object": "obj_surface_off"}, {"x": 0, "y": 0, "object": "obj_shooter"},
                             {"x": 0, "y": 0, "object": "obj_point_counter"})";
  for (int k = 0; k < 60; ++k)
    instances += R"(, {"x": )" + std::to_string(k * 37 % 300) + R"(, "y": )" + std::to_string(k * 53 % 220) +
                 R"(, "object": "obj_mover"})";
  instances += extra;
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_rect_points", "display_name": "Vesk rect points",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"hex": ")" +
         TexturePngHex() + R"("}],
    "texture_pages": [{"width": 32, "height": 32, "target_width": 32, "target_height": 32,
                       "bound_width": 32, "bound_height": 32, "page": 0}],
    "sprites": [{"name": "spr_texels", "width": 32, "height": 32, "frames": [0]}],
    "objects": [{"name": "obj_surface_off", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_surface_off_Create_0"}]},
                {"name": "obj_shooter", "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_shooter_Draw_75"}]},
                {"name": "obj_point_counter",
                 "events": [{"type": 8, "subtype": 64, "code": "qel_Object_obj_point_counter_Draw_64"}]},
                {"name": "obj_triangles_only",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_triangles_only_Create_0"}]},
                {"name": "obj_mover", "sprite": 0,
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_mover_Create_0"}]}],
    "rooms": [{"name": "rm_movers", "width": 320, "height": 240, "colour": 4210752,
               "instances": [)" +
         instances + R"(]}]
  })";
}

// The draws made as points by the last frame, into the window and into ours
// (the first frame's room is drawn before the surface goes off).
std::pair<int, int> PointDraws(const std::string& output) {
  std::pair<int, int> drawn{-1, -1};
  for (size_t at = output.find("rect point draws"); at != std::string::npos;
       at = output.find("rect point draws", at + 1))
    std::sscanf(output.c_str() + at, "rect point draws window %d ours %d", &drawn.first, &drawn.second);
  return drawn;
}

TEST(RectPointsWindow, SpritesDrawnIntoTheWindowGoAsPointsOnTheirTrianglesPixels) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame points, triangles;
  std::string pointsOutput, trianglesOutput;
  ASSERT_TRUE(ShootWindow(RectPointsGame(""), &points, &pointsOutput, 6));
  ASSERT_TRUE(ShootWindow(RectPointsGame(R"(, {"x": 0, "y": 0, "object": "obj_triangles_only"})"), &triangles,
                          &trianglesOutput, 6));
  EXPECT_GT(PointDraws(pointsOutput).first, 2) << pointsOutput;
  EXPECT_EQ(PointDraws(trianglesOutput), std::pair(0, 0)) << trianglesOutput;
  ASSERT_EQ(points.image.width, 320);
  ASSERT_EQ(triangles.image.width, 320);
  int drawn = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      drawn += triangles.At(x, y) != 0x404040u;
      ASSERT_EQ(points.At(x, y), triangles.At(x, y)) << x << "," << y;
    }
  EXPECT_GT(drawn, 20000);
}

}  // namespace
