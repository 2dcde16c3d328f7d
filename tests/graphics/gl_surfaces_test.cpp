// Surfaces on the OpenGL back end: drawing into a framebuffer and drawing it
// again gives exact pixels; nested targets restore in order; copies and
// read-back move exactly the pixels asked for.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/texture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;  // engine colours, opaque
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

using GLPixelsSurfaces = GLPixels;

TEST_F(GLPixelsSurfaces, DrawnIntoASurfaceAndDrawnAgainGivesExactPixels) {
  const int32_t id = GR_Surface_Create(16, 8, -1);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(GR_Surface_SetTarget(id));
  EXPECT_EQ(GR_GetViewport().width, 16);
  GR_D3D_Clear(kRed, 1.0f, 7);
  Fill(4, 2, 8, 6, 0xFF00FF00u);  // green square, top-left (4, 2)
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_GetViewport().width, 64);  // the window's viewport again
  ASSERT_TRUE(GR_Surface_Draw(id, 20, 30));
  GR_Batch_Flush();
  for (int y = 29; y <= 38; ++y)
    for (int x = 19; x <= 36; ++x) {
      const int sx = x - 20, sy = y - 30;
      const bool inside = sx >= 0 && sx < 16 && sy >= 0 && sy < 8;
      const bool green = sx >= 4 && sx < 8 && sy >= 2 && sy < 6;
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(Pixel(x, y), !inside ? kBackground : green ? kGreen : kRed);
    }
  // Read back: the pixel block is top row first, bytes blue, green, red, alpha.
  TextureD3D* texture = GR_Texture_GetD3D(GR_Surface_GetTexture(id));
  std::unique_ptr<uint32_t[]> block = GR_Texture_ReadPixels(texture, 3, 2, 2, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 0xFFFF0000u);  // red (3, 2)
  EXPECT_EQ(block[1], 0xFF00FF00u);  // green (4, 2)
}

TEST_F(GLPixelsSurfaces, NestedTargetsRestoreInOrder) {
  const int32_t outer = GR_Surface_Create(32, 32, -1), inner = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(outer));
  GR_D3D_Clear(kBlue, 1.0f, 7);
  ASSERT_TRUE(GR_Surface_SetTarget(inner));
  EXPECT_EQ(GR_GetViewport().width, 8);
  GR_D3D_Clear(kGreen, 1.0f, 7);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_Surface_CurrentTarget(0), outer);
  EXPECT_EQ(GR_GetViewport().width, 32);
  GR_Surface_Draw(inner, 2, 2);  // into the outer surface
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_Surface_CurrentTarget(0), -1);
  EXPECT_FALSE(GR_Surface_ResetTarget());  // nothing left to pop
  GR_Surface_Draw(outer, 0, 0);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(0, 0), kBlue);
  EXPECT_EQ(Pixel(2, 2), kGreen);
  EXPECT_EQ(Pixel(9, 9), kGreen);
  EXPECT_EQ(Pixel(10, 10), kBlue);
  EXPECT_EQ(Pixel(32, 32), kBackground);
}

TEST_F(GLPixelsSurfaces, CopiesAndBitmapsTakeExactlyTheirRectangles) {
  const int32_t a = GR_Surface_Create(16, 16, -1), b = GR_Surface_Create(16, 16, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(a));
  GR_D3D_Clear(kRed, 1.0f, 7);
  Fill(0, 0, 4, 4, 0xFF00FF00u);
  GR_Surface_ResetTarget();
  ASSERT_TRUE(GR_Surface_SetTarget(b));
  GR_D3D_Clear(kBlue, 1.0f, 7);
  GR_Surface_ResetTarget();
  TextureD3D* ta = GR_Texture_GetD3D(GR_Surface_GetTexture(a));
  TextureD3D* tb = GR_Texture_GetD3D(GR_Surface_GetTexture(b));
  // A negative destination x copies only what lands inside.
  GR_Texture_CopyRegion(tb, -2, 10, ta, 0, 0, 6, 6);
  std::unique_ptr<CBitmap32> bitmap = GR_Surface_CopyToBitmap(b, 0, 9, 5, 8);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->At(0, 0), 0xFF0000FFu);  // row 9: untouched blue (A R G B words)
  EXPECT_EQ(bitmap->At(0, 1), 0xFF00FF00u);  // source (2, 0): green
  EXPECT_EQ(bitmap->At(1, 1), 0xFF00FF00u);  // source (3, 0)
  EXPECT_EQ(bitmap->At(2, 1), 0xFFFF0000u);  // source (4, 0): red
  EXPECT_EQ(bitmap->At(4, 1), 0xFF0000FFu);  // past the copied 4 columns
  EXPECT_EQ(bitmap->At(0, 5), 0xFFFF0000u);  // source (2, 4): red
  EXPECT_EQ(bitmap->At(0, 7), 0u);           // row 16 lies past the surface
  // A rectangle past the corner: outside pixels are 0, the rest in place.
  std::unique_ptr<CBitmap32> corner = GR_Surface_CopyToBitmap(a, -10, -10, 20, 20);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->At(9, 9), 0u);
  EXPECT_EQ(corner->At(10, 10), 0xFF00FF00u);
  EXPECT_EQ(corner->At(19, 19), 0xFFFF0000u);
}

TEST_F(GLPixelsSurfaces, WrittenPixelsDrawAndTheDisplayResetFreesSurfaces) {
  const int32_t id = GR_Surface_Create(2, 1, -1);
  const uint32_t pixels[2] = {0xFF0000FFu, 0xFFFFFFFFu};  // bytes B G R A: blue, white
  GR_Texture_WritePixels(pixels, GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, 2, 1);
  GR_Surface_Draw(id, 1, 1);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);  // engine colour of blue
  EXPECT_EQ(Pixel(2, 1), 0xFFFFFFFFu);
  ASSERT_TRUE(GR_Display_Reset(64, 48, false));
  EXPECT_FALSE(GR_Surface_Exists(id));
  EXPECT_EQ(GR_Surface_Create(4, 4, -1), id + 1);  // ids are never given again
}

// A surface made after one of its size was freed takes its framebuffer and
// starts transparent black, as a new one.
TEST_F(GLPixelsSurfaces, ASurfaceOnAFreedOnesTextureStartsClear) {
  const int32_t first = GR_Surface_Create(16, 8, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(first));
  GR_D3D_Clear(kRed, 1.0f, 7);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  const GR_Texture texture = GR_Texture_GetD3D(GR_Surface_GetTexture(first))->device;
  GR_Surface_Free(first, false);
  const int32_t second = GR_Surface_Create(16, 8, -1);
  TextureD3D* made = GR_Texture_GetD3D(GR_Surface_GetTexture(second));
  EXPECT_EQ(made->device, texture);
  std::unique_ptr<uint32_t[]> block = GR_Texture_ReadPixels(made, 0, 0, 16, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(block.get(), block.get() + 16 * 8), std::vector<uint32_t>(16 * 8, 0u));
  GR_Surface_Draw(second, 20, 30);  // adds nothing over the background
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(20, 30), kBackground);
}

// A surface drawn by its covered tiles puts the very pixels its one quad
// puts: the same content in a twin whose coverage is not kept, both drawn
// over the same pattern at places off whole pixels, scaled, filtered, with
// each blend that keeps what lies under transparent black.
TEST_F(GLPixelsSurfaces, DrawnByItsCoveredTilesASurfaceGivesItsWholeQuadsPixels) {
  const int32_t content[2] = {GR_Surface_Create(256, 192, -1), GR_Surface_Create(256, 192, -1)};
  const int32_t under[2] = {GR_Surface_Create(320, 240, -1), GR_Surface_Create(320, 240, -1)};
  for (int32_t id : content) {
    ASSERT_TRUE(GR_Surface_SetTarget(id));
    GR_D3D_Clear(0, 1.0f, 1);
    Fill(5, 3, 9, 30, 0x80FF00FFu);         // in the first tile
    Fill(140, 100, 144, 103, 0xFF00FF00u);  // inside one tile
    Fill(220, 150, 222, 160, 0x40FFFFFFu);  // across a tile's edge
    Fill(255, 191, 256, 192, kBlue);        // the last pixel
    ASSERT_TRUE(GR_Surface_ResetTarget());
  }
  GR_Batch_Flush();
  TextureD3D* twin = GR_Texture_GetD3D(GR_Surface_GetTexture(content[1]));
  GR_Coverage_CoverAll(twin->device);
  ASSERT_NE(GR_Coverage_Of(GR_Texture_GetD3D(GR_Surface_GetTexture(content[0]))->device), nullptr);

  struct Case {
    float x, y, xscale, yscale, alpha;
    bool linear;
    int blend;
  };
  const Case cases[] = {
      {3, 5, 1, 1, 1, false, 0},       {40, 17, 1, 1, 0.6f, false, 0},   {0, 0, 1, 1, 1, false, 1},
      {9, 2, 1, 1, 0.8f, false, 2},    {2.5f, 1.25f, 1, 1, 1, false, 0}, {1, 2, 1.5f, 1.25f, 0.6f, false, 0},
      {7, 3, 0.75f, 0.5f, 1, true, 0}, {4, 4, 1, 1, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " scaled " << c.xscale << "x" << c.yscale
                                    << (c.linear ? " filtered" : "") << " blend " << c.blend);
    std::vector<uint32_t> pixels[2];
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(GR_Surface_SetTarget(under[k]));
      GR_D3D_Clear(0xFF406080u, 1.0f, 1);
      Fill(0, 0, 150, 240, 0xFF102030u);
      GR_SetTextureInterpolation(c.linear);
      GR_SetBlendMode(c.blend);
      ASSERT_TRUE(GR_Surface_DrawExt(content[k], c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, c.alpha));
      GR_SetBlendMode(0);
      GR_SetTextureInterpolation(false);
      ASSERT_TRUE(GR_Surface_ResetTarget());
      GR_Batch_Flush();
      std::unique_ptr<uint32_t[]> read =
          GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(under[k])), 0, 0, 320, 240);
      ASSERT_NE(read, nullptr);
      pixels[k].assign(read.get(), read.get() + 320 * 240);
    }
    int differ = 0, first = -1;
    for (size_t i = 0; i < pixels[0].size(); ++i)
      if (pixels[0][i] != pixels[1][i]) first = first < 0 ? int(i) : first, ++differ;
    EXPECT_EQ(differ, 0) << "first at " << first % 320 << "," << first / 320 << ": " << std::hex
                         << (first >= 0 ? pixels[0][size_t(first)] : 0) << " against "
                         << (first >= 0 ? pixels[1][size_t(first)] : 0);
  }
  for (int32_t id : {content[0], content[1], under[0], under[1]}) GR_Surface_Free(id, false);
}

// A surface whose coverage is kept and which is cleared to transparent black
// by its covered tiles alone is transparent black all over, as a whole
// clear leaves it: after small draws (at its edges, across a tile's edge),
// after a draw over most of it (cleared whole), and after the next frame's
// draws elsewhere; and it is drawn over the window as nothing at all.
TEST_F(GLPixelsSurfaces, ClearedByItsCoveredTilesASurfaceIsTransparentBlackAllOver) {
  const int32_t id = GR_Surface_Create(256, 192, -1);
  const GR_Texture target = GR_Texture_GetD3D(GR_Surface_GetTexture(id))->device;
  const std::vector<std::vector<std::array<float, 4>>> frames = {
      {{5, 3, 9, 30}, {140, 100, 144, 103}, {220, 150, 222, 160}, {255, 191, 256, 192}, {0, 0, 1, 1}},
      {{0, 0, 256, 150}},
      {{31, 31, 33, 33}, {100, 0, 101, 192}},
  };
  for (const auto& boxes : frames) {
    ASSERT_NE(GR_Coverage_Of(target), nullptr);
    ASSERT_TRUE(GR_Surface_SetTarget(id));
    for (const auto& b : boxes) Fill(b[0], b[1], b[2], b[3], 0x80FF00FFu);
    GR_D3D_Clear(0, 1.0f, 7);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_Batch_Flush();
    std::unique_ptr<uint32_t[]> read =
        GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, 256, 192);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(read.get(), read.get() + 256 * 192), std::vector<uint32_t>(256 * 192, 0u));
  }
  GR_SetBlendFactors(2, 2);  // one and one: anything left in it would show
  GR_Surface_Draw(id, 0, 0);
  GR_SetBlendMode(0);
  GR_Batch_Flush();
  for (int y = 0; y < 48; y += 3)
    for (int x = 0; x < 64; x += 3) EXPECT_EQ(Pixel(x, y), kBackground) << x << "," << y;
  GR_Surface_Free(id, false);
}

// With VESK_SCREENSHOT set, a frame of surfaces drawn in each way is written
// there as a PNG, eight times enlarged.
TEST_F(GLPixelsSurfaces, Screenshot) {
  const char* path = std::getenv("VESK_SCREENSHOT");
  if (path == nullptr) GTEST_SKIP() << "set VESK_SCREENSHOT to a PNG path";
  const int32_t id = GR_Surface_Create(12, 8, -1), inner = GR_Surface_Create(4, 4, -1);
  GR_Surface_SetTarget(id);
  GR_D3D_Clear(kRed, 1.0f, 7);
  Fill(1, 1, 5, 5, 0xFF00FF00u);
  GR_Surface_SetTarget(inner);
  GR_D3D_Clear(kBlue, 1.0f, 7);
  GR_Surface_ResetTarget();
  GR_Surface_Draw(inner, 7, 3);
  GR_Surface_ResetTarget();
  GR_Surface_Draw(id, 2, 2);
  GR_Surface_DrawStretched(id, 20, 2, 24, 16, 0xFFFFFF, 1);
  GR_Surface_DrawExt(id, 50, 4, 1, 1, 90, 0xFFFFFF, 1);
  GR_Surface_DrawPart(id, 0, 0, 6, 6, 2, 30, 2, 2, 0xFFFFFF, 1);
  GR_Surface_DrawExt(id, 30, 30, 2, 1, 0, 0x00FFFF, 0.5f);
  SaveScreenshot(path);
}

}  // namespace
