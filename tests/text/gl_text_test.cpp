// Text drawn by OpenGL (under xvfb-run in ctest): the pixels of the built-in
// font and of a TrueType font rendered without anti-aliasing match their
// glyph images texel for texel, and colour and alpha reach the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/save_path.h"
#include "graphics/draw.h"
#include "graphics/gl_fixture.h"
#include "graphics/texture.h"
#include "support/scratch_dir.h"
#include "text/font.h"
#include "text/glyph_cache.h"
#include "text/text.h"

namespace {

class GLPixelsText : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device == nullptr) return;
    Text_Shutdown();
    Font_Init();
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_SetAlpha(1);
  }
  void TearDown() override {
    if (device != nullptr) {
      Text_Shutdown();
      Font_Shutdown();
    }
    GLPixels::TearDown();
  }
  // Whether the glyph image holds coverage at (x, y) of the font's texture.
  static bool Covered(const CFontKD& font, int32_t x, int32_t y) {
    const TextureD3D* texture = GR_Texture_GetD3D(font.ownTexture);
    return (texture->memory[size_t(y) * size_t(texture->width) + size_t(x)] >> 24) >= 128;
  }
  // Every pixel of the glyph's w x h box at (px, py) on the screen is the
  // draw colour where its texel is covered and the background elsewhere.
  void ExpectGlyphPixels(const CFontKD& font, const FontGlyph& g, int32_t px, int32_t py, uint32_t colour) {
    int covered = 0;
    for (int32_t j = 0; j < g.height; ++j)
      for (int32_t i = 0; i < g.width; ++i) {
        const bool on = Covered(font, g.x + i, g.y + j);
        covered += on;
        const uint32_t want = on ? colour : kBackground;
        ASSERT_EQ(Pixel(px + i, py + j), want) << "glyph " << g.code << " at " << i << "," << j;
      }
    EXPECT_GT(covered, 4) << "glyph " << g.code;
  }
};

TEST_F(GLPixelsText, TheBuiltInFontDrawsItsSheetTexelForTexel) {
  Text_Draw(2, 3, "Hi!", -1, -1);
  GR_Batch_Flush();
  CFontKD& font = *Text_WorkingFont();
  const FontGlyph& h = *font.GetGlyph('H');
  const FontGlyph& i = *font.GetGlyph('i');
  ExpectGlyphPixels(font, h, 2, 3, 0xFFFFFFFFu);
  ExpectGlyphPixels(font, i, 2 + h.shift, 3, 0xFFFFFFFFu);
}

TEST_F(GLPixelsText, ColourAndAlphaReachTheScreen) {
  GR_Draw_SetColour(0x00FF00);
  GR_Draw_SetAlpha(0.5);
  Text_Draw(2, 3, "I", -1, -1);
  GR_Batch_Flush();
  CFontKD& font = *Text_WorkingFont();
  const FontGlyph& g = *font.GetGlyph('I');
  // Half green over the background (0x60, 0x40, 0x20): red 0x30, green
  // 0x40 + 0xFF / 2, blue 0x10 (the back buffer's alpha is blended too and
  // not compared).
  for (int32_t j = 0; j < g.height; ++j)
    for (int32_t x = 0; x < g.width; ++x)
      if (Covered(font, g.x + x, g.y + j)) ExpectNear(Pixel(2 + x, 3 + j) | 0xFF000000u, 0xFF109F30u, 2);
}

TEST_F(GLPixelsText, ATrueTypeFontWithoutAntiAliasingDrawsItsCells) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directories(dir / "game");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "game/DejaVuSans.ttf");
  const SavePathPlaces saved = LoadSave_Places();
  LoadSave_Places().gameDirectory = dir / "game";
  Font_AddAntialias() = false;
  const int32_t index = Font_Add("DejaVuSans.ttf", 14, false, false, 32, 127);
  Font_AddAntialias() = true;
  LoadSave_Places() = saved;
  ASSERT_TRUE(Text_SetFont(index));
  Text_Draw(4, 2, "Vk", -1, -1);
  GR_Batch_Flush();
  CFontKD& font = *Font_Get(index);
  const FontGlyph& v = *font.GetGlyph('V');
  const FontGlyph& k = *font.GetGlyph('k');
  ExpectGlyphPixels(font, v, 4 + v.offset, 2, 0xFFFFFFFFu);
  ExpectGlyphPixels(font, k, 4 + v.shift + k.offset, 2, 0xFFFFFFFFu);
}

// With VESK_SCREENSHOT set, the three fonts' text is saved for a look.
TEST_F(GLPixelsText, Screenshot) {
  const char* path = std::getenv("VESK_SCREENSHOT");
  if (path == nullptr) GTEST_SKIP() << "set VESK_SCREENSHOT to a PNG path";
  testing_support::ScratchDir dir;
  std::filesystem::create_directories(dir / "game");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "game/DejaVuSans.ttf");
  const SavePathPlaces saved = LoadSave_Places();
  LoadSave_Places().gameDirectory = dir / "game";
  const int32_t ttf = Font_Add("DejaVuSans.ttf", 9, false, false, 32, 127);
  LoadSave_Places() = saved;
  Text_Draw(1, 0, "Vesk 1.0", -1, -1);
  Text_SetFont(ttf);
  GR_Draw_SetColour(0x40FFFF);
  Text_Draw(1, 15, "Hello, you!", -1, -1);
  Text_SetHAlign(1);
  Text_DrawTransformedColour(30, 30, "Turn", -1, -1, 1, 1, 20, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
  SaveScreenshot(path);
}

// A line far longer than the view, crossing it: the same pixels whether the
// glyphs outside the view are skipped or not.
TEST_F(GLPixelsText, ALongLineShowsTheSamePixelsWithGlyphsOutsideSkipped) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "Hi!"[i % 3];
  auto draw = [&](bool skip) {
    GR_SetSkipViewCulling(skip);
    GR_D3D_Clear(kBackground, 1.0f, 7);
    Text_Draw(-10003, 5, text.c_str(), -1, -1);
    Text_DrawTransformed(-8001, 20, text.c_str(), -1, -1, 1, 1, 10);
    GR_Batch_Flush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> whole = draw(true);
  const std::vector<uint32_t> skipped = draw(false);
  EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](uint32_t p) { return p != kBackground; }), 100);
  EXPECT_TRUE(whole == skipped);
}

}  // namespace
