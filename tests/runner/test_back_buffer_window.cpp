// A whole client drawing on a real window, its back buffer in the window
// itself and, with multisampling, in a framebuffer of its own: two views
// (the second's viewport half-way down), culling and a game shader reading
// gl_FragCoord give the same pixels either way. ctest runs these tests
// inside xvfb-run; without a display they skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

std::string BackBufferGame(bool multisampled) {
  const std::string multisampler = multisampled ? R"(, {"x": 0, "y": 0, "object": "obj_multisampler"})" : "";
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_back_buffer", "display_name": "Vesk back buffer",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() +
         R"(,
    "shaders": [{"name": "sh_rows",
      "vertex": "attribute vec3 in_Position; uniform mat4 kd_Matrices[5]; )"
         R"(void main() { gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0); }",
      "fragment": "void main() { )"
         R"(gl_FragColor = vec4(gl_FragCoord.x / 320.0, gl_FragCoord.y / 240.0, 0.0, 1.0); }"}],
    "objects": [{"name": "obj_frame", "events": [{"type": 8, "subtype": 0, "code": "qel_Object_obj_frame_Draw_0"}]},
                {"name": "obj_shooter", "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_shooter_Draw_75"}]},
                {"name": "obj_multisampler",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_multisampler_Create_0"}]}],
    "rooms": [{"name": "rm_frame", "width": 320, "height": 120, "colour": 4210752, "views_enabled": true,
      "views": [{"visible": true, "view_x": 0, "view_y": 0, "view_w": 320, "view_h": 120,
                 "port_x": 0, "port_y": 0, "port_w": 320, "port_h": 120},
                {"visible": true, "view_x": 0, "view_y": 0, "view_w": 320, "view_h": 120,
                 "port_x": 0, "port_y": 120, "port_w": 320, "port_h": 120}],
      "instances": [{"x": 0, "y": 0, "object": "obj_frame"}, {"x": 0, "y": 0, "object": "obj_shooter"})" +
         multisampler + R"(]}]
  })";
}

TEST(BackBufferWindow, TheWindowAndAMultisampledBackBufferShowTheSameFrame) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame direct, own;
  ASSERT_TRUE(ShootWindow(BackBufferGame(false), &direct, nullptr, 4));
  ASSERT_TRUE(ShootWindow(BackBufferGame(true), &own, nullptr, 4));
  ASSERT_EQ(direct.image.width, 320);
  ASSERT_EQ(own.image.width, 320);
  for (const WindowFrame* f : {&direct, &own}) {
    SCOPED_TRACE(f == &direct ? "in the window" : "multisampled");
    for (int top : {0, 120}) {
      EXPECT_EQ(f->At(100, top), 0xFFFF00u);  // each view's top row
      EXPECT_EQ(f->At(100, top + 1), 0x404040u);
      EXPECT_EQ(f->At(30, top + 15), 0x0000FFu);   // the clockwise triangle
      EXPECT_EQ(f->At(130, top + 15), 0x404040u);  // the other, culled
      // gl_FragCoord: the window's column and row, counted from the top.
      for (const auto& [x, y] : {std::pair{10, top + 70}, {150, top + 115}}) {
        const uint32_t p = f->At(x, y);
        EXPECT_NEAR(int(p >> 16), (x + 0.5) / 320 * 255, 1.5) << x << "," << y;
        EXPECT_NEAR(int((p >> 8) & 0xFF), (y + 0.5) / 240 * 255, 1.5) << x << "," << y;
      }
    }
  }
  // Away from edges (which multisampling smooths) every pixel is the same.
  int compared = 0;
  for (int y = 1; y < 239; ++y)
    for (int x = 1; x < 319; ++x) {
      bool flat = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) flat = flat && direct.At(x + dx, y + dy) == direct.At(x, y);
      if (!flat) continue;
      ++compared;
      ASSERT_EQ(own.At(x, y), direct.At(x, y)) << x << "," << y;
    }
  EXPECT_GT(compared, 40000);
}

}  // namespace
