// The shapes, the draw state and a textured page entry drawn through the
// OpenGL back end, pixel by pixel. Like the other GLPixels suites they skip
// without a display and run under xvfb-run in ctest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "images/bitmap32.h"
#include "images/image_decode.h"

namespace {

class GLPixelsShapes : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device == nullptr) return;
    GR_Draw_SetAlpha(1.0);
  }
  uint32_t Rgb(int x, int y) { return Pixel(x, y) & 0xFFFFFFu; }
  static constexpr uint32_t kBack = kBackground & 0xFFFFFFu;
};

TEST_F(GLPixelsShapes, FilledAndOutlinedRectangles) {
  GR_Draw_SetColour(0x0000FF);
  GR_Draw_Rectangle(4, 4, 9, 7, false);  // covers pixels 4..9 by 4..7
  GR_Draw_SetColour(0x00FF00);
  GR_Draw_Rectangle(20, 4, 26, 9, true);  // the border pixels only
  GR_Batch_Flush();
  for (int y = 3; y <= 8; ++y)
    for (int x = 3; x <= 10; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(Rgb(x, y), x >= 4 && x <= 9 && y >= 4 && y <= 7 ? 0x0000FFu : kBack);
    }
  for (int y = 3; y <= 10; ++y)
    for (int x = 19; x <= 27; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const bool inBox = x >= 20 && x <= 26 && y >= 4 && y <= 9;
      const bool border = inBox && (x == 20 || x == 26 || y == 4 || y == 9);
      EXPECT_EQ(Rgb(x, y), border ? 0x00FF00u : kBack);
    }
}

TEST_F(GLPixelsShapes, OnePixelLineCircleAndTriangle) {
  GR_Draw_SetColour(0xFFFFFF);
  GR_Draw_Line(2, 40, 12, 40);
  GR_Draw_SetCirclePrecision(24);
  GR_Draw_Circle(40, 20, 8, false);
  GR_Draw_Triangle(2, 20, 12, 20, 2, 30, false);
  GR_Batch_Flush();
  // The line: one row of pixels.
  for (int x = 3; x <= 11; ++x) EXPECT_EQ(Rgb(x, 40), 0xFFFFFFu) << x;
  EXPECT_EQ(Rgb(7, 39), kBack);
  EXPECT_EQ(Rgb(7, 41), kBack);
  // The circle: inside the 24-gon, outside its box.
  for (auto [x, y] : {std::pair{41, 21}, {47, 21}, {41, 27}, {35, 21}, {41, 15}})
    EXPECT_EQ(Rgb(x, y), 0xFFFFFFu) << x << "," << y;
  for (auto [x, y] : {std::pair{31, 21}, {50, 21}, {41, 11}, {41, 30}, {34, 14}, {48, 28}})
    EXPECT_EQ(Rgb(x, y), kBack) << x << "," << y;
  // The triangle: its right angle filled, the far side of its hypotenuse not.
  EXPECT_EQ(Rgb(4, 22), 0xFFFFFFu);
  EXPECT_EQ(Rgb(10, 28), kBack);
}

TEST_F(GLPixelsShapes, HealthBarAndGradientRectangle) {
  // A bar at 50 over a grey back: the left half in the middle colour.
  GR_Draw_Healthbar(4, 4, 43, 9, 50, 0x808080, 0x0000FF, Colour_Merge(0x0000FF, 0x00FF00, 0.5f), 0x00FF00, 0, true,
                    false);
  GR_Draw_RectangleColour(4, 20, 43, 29, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, false);
  GR_Batch_Flush();
  EXPECT_EQ(Rgb(10, 6), Colour_Merge(0x0000FF, 0x00FF00, 0.5f) & 0xFFFFFFu);
  EXPECT_EQ(Rgb(40, 6), 0x808080u);
  EXPECT_EQ(Rgb(44, 6), kBack);
  // Left edge red, right edge blue, the middle between.
  ExpectNear(Pixel(4, 24), 0xFF0000FFu, 8);
  ExpectNear(Pixel(43, 24), 0xFFFF0000u, 8);
  ExpectNear(Pixel(24, 24), 0xFF80007Fu, 12);
}

TEST_F(GLPixelsShapes, AlphaAndEachBlendMode) {
  // Red at alpha 127/255 over the background (red 0x60, green 0x40, blue 0x20).
  struct Case {
    int mode;
    uint32_t expected;  // engine colour
  } cases[] = {
      {0, 0x1020AFu},  // normal: red 127 + 0x60 * 0.502, the rest * 0.502
      {1, 0x2040DFu},  // add: red 127 + 0x60
      {2, 0x20407Fu},  // max: destination times one minus the source colour
      {3, 0x204000u},  // subtract
  };
  GR_Draw_SetColour(0x0000FF);
  GR_Draw_SetAlpha(0.5);
  int x = 2;
  for (const Case& c : cases) {
    GR_SetBlendMode(c.mode);
    GR_Draw_Rectangle(float(x), 2, float(x + 4), 6, false);
    x += 8;
  }
  GR_Batch_Flush();
  x = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    ExpectNear(Rgb(x + 2, 4), c.expected, 2);
    x += 8;
  }
}

TEST_F(GLPixelsShapes, TrimmedPageEntryDrawsItsSourceRectangleAtItsOffset) {
  // An 8 x 8 page; the entry's 4 x 4 source at (2, 2) is a frame of 6 x 6
  // trimmed by one pixel on the left and top.
  std::vector<uint32_t> page(64);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) page[size_t(j) * 8 + i] = TexelColour(i, j);
  const int32_t id = GR_Texture_CreateFromData(8, 8, reinterpret_cast<const uint8_t*>(page.data()), page.size() * 4);
  ASSERT_GE(id, 0);
  const TexturePageEntry entry{2, 2, 4, 4, 1, 1, 4, 4, 6, 6, int16_t(id)};
  ASSERT_TRUE(GR_Texture_DrawTPE(&entry, 10, 20));
  GR_Batch_Flush();
  for (int j = -1; j <= 5; ++j)
    for (int i = -1; i <= 5; ++i) {
      SCOPED_TRACE(testing::Message() << "pixel " << 11 + i << "," << 21 + j);
      const bool inside = i >= 0 && i < 4 && j >= 0 && j < 4;
      EXPECT_EQ(Pixel(11 + i, 21 + j), inside ? EngineOf(TexelColour(2 + i, 2 + j)) : kBackground);
    }
}

// Sprite quads as the room draws them: a part of a page, tinted, see-through
// (the texel's alpha times the draw's) and turned a quarter, each texel on
// exactly one pixel, blended over the background. Any change to how quads
// reach the device (their vertex layout, their batching) must keep these
// pixels. With VESK_SCREENSHOT_SPRITES set, the frame is written there.
TEST_F(GLPixelsShapes, SpritePartsTintedSeeThroughAndTurnedLandTexelForTexel) {
  std::vector<uint32_t> page(64);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      page[size_t(j) * 8 + i] = ((i + j) % 2 != 0 ? 0x80000000u : 0xFF000000u) | (TexelColour(i, j) & 0xFFFFFFu);
  const int32_t id = GR_Texture_CreateFromData(8, 8, reinterpret_cast<const uint8_t*>(page.data()), page.size() * 4);
  ASSERT_GE(id, 0);
  struct Case {
    float x, y, angle;
    uint32_t colour;  // engine colour 0xBBGGRR
    float alpha;
  };
  const float quarter = 1.57079632679f;
  const Case cases[] = {{4, 4, 0, 0xFFFFFF, 1.0f},
                        {30, 4, 0, 0x40C0FF, 0.5f},
                        {4, 40, quarter, 0xFFFFFF, 1.0f},
                        {30, 40, quarter, 0xFF8020, 0.75f}};
  const int left = 2, top = 1, width = 4, height = 3;
  for (const Case& c : cases)
    ASSERT_TRUE(GR_Texture_DrawPart(id, left, top, width, height, c.x, c.y, 1, 1, c.angle, c.colour, c.alpha));
  GR_Batch_Flush();
  if (const char* path = std::getenv("VESK_SCREENSHOT_SPRITES")) SaveScreenshot(path);
  for (const Case& c : cases) {
    const uint32_t vertexAlpha = Colour_ToARGB(c.colour, c.alpha) >> 24;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) {
        // Turned counter-clockwise on the screen: the part's x runs up, its y right.
        const int x = c.angle == 0 ? int(c.x) + i : int(c.x) + j;
        const int y = c.angle == 0 ? int(c.y) + j : int(c.y) - i - 1;
        SCOPED_TRACE(testing::Message() << "case at " << c.x << "," << c.y << " texel " << i << "," << j);
        const uint32_t texel = page[size_t(top + j) * 8 + size_t(left + i)];
        const double a = double(texel >> 24) / 255 * double(vertexAlpha) / 255;
        uint32_t want = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          // Engine colours keep red lowest; the texel's ARGB keeps blue lowest.
          const double source = double((texel >> (16 - shift)) & 0xFF) * double((c.colour >> shift) & 0xFF) / 255;
          const double back = double((kBack >> shift) & 0xFF);
          want |= uint32_t(source * a + back * (1 - a) + 0.5) << shift;
        }
        ExpectNear(Rgb(x, y), want, 2);
      }
  }
}

// With VESK_SCREENSHOT set, a frame of every shape is written there as a PNG,
// eight times enlarged.
TEST_F(GLPixelsShapes, Screenshot) {
  const char* path = std::getenv("VESK_SCREENSHOT");
  if (path == nullptr) GTEST_SKIP() << "set VESK_SCREENSHOT to a PNG path";
  GR_Draw_SetColour(0x0000FF);
  GR_Draw_Rectangle(2, 2, 14, 10, false);
  GR_Draw_SetColour(0x00FF00);
  GR_Draw_Rectangle(18, 2, 30, 10, true);
  GR_Draw_SetColour(0xFFFFFF);
  GR_Draw_Line(34, 2, 60, 10);
  GR_Draw_Circle(10, 24, 7, false);
  GR_Draw_SetColour(0x00FFFF);
  GR_Draw_Circle(28, 24, 7, true);
  GR_Draw_Triangle(40, 18, 60, 18, 50, 30, false);
  GR_Draw_Healthbar(2, 36, 30, 42, 70, 0x404040, 0x0000FF, Colour_Merge(0x0000FF, 0x00FF00, 0.5f), 0x00FF00, 0, true,
                    true);
  GR_Draw_RectangleColour(34, 34, 60, 44, 0x0000FF, 0xFF0000, 0x00FF00, 0xFFFFFF, false);
  SaveScreenshot(path);
}

}  // namespace
