// A large draw of a mostly transparent picture into a surface, held by the
// scissor to the part of the picture that shows, puts the very pixels the
// whole draw puts: scaled, at places off whole pixels, filtered, mirrored,
// tiled, see-through and added, over a pattern; the room's sprite run hands
// such a picture to the drawers that hold it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/sprite.h"
#include "gl_fixture.h"
#include "graphics/content_scissor.h"
#include "graphics/draw.h"
#include "graphics/texture.h"

namespace {

class GLPixelsContentScissor : public GLPixels {
 protected:
  // `draw` made into a 320 x 240 surface over a pattern with the scissor on
  // and then off: the pixels of each must be the same, and the draw held
  // once with it on if `held`.
  template <typename Draw>
  void ExpectTheSamePixelsHeld(int32_t surface, bool held, Draw draw) {
    std::vector<uint32_t> pixels[2];
    for (int k = 0; k < 2; ++k) {
      GR_ContentScissor_SetEnabled(k == 0);
      const int64_t before = GR_ContentScissor_HeldCount();
      ASSERT_TRUE(GR_Surface_SetTarget(surface));
      GR_D3D_Clear(0xFF406080u, 1.0f, 1);
      Fill(0, 0, 150, 240, 0xFF102030u);
      Fill(200, 0, 320, 240, 0x80F0E0D0u);
      draw();
      ASSERT_TRUE(GR_Surface_ResetTarget());
      GR_Batch_Flush();
      EXPECT_EQ(GR_ContentScissor_HeldCount() - before, k == 0 && held ? 1 : 0);
      std::unique_ptr<uint32_t[]> read =
          GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(surface)), 0, 0, 320, 240);
      ASSERT_NE(read, nullptr);
      pixels[k].assign(read.get(), read.get() + 320 * 240);
    }
    GR_ContentScissor_SetEnabled(true);
    int differ = 0, first = -1;
    for (size_t i = 0; i < pixels[0].size(); ++i)
      if (pixels[0][i] != pixels[1][i]) first = first < 0 ? int(i) : first, ++differ;
    EXPECT_EQ(differ, 0) << "first at " << first % 320 << "," << first / 320;
  }
};

// A 64 x 64 page, transparent black but for a band of rows 40 to 45 (see-
// through in part) and a texel at (6, 50): the picture of a ground strip
// under an empty sky, which holds rows 20 to 23 of transparent white (alpha
// 0, colour white), nothing under a blend that weighs the source by its
// alpha, and something under one that adds it whole. Beside the picture, a
// texel's gap away in its page's first column, another fills every row.
std::vector<uint32_t> GroundStripPage() {
  std::vector<uint32_t> page(64 * 64, 0u);
  for (int j = 40; j < 46; ++j)
    for (int i = 0; i < 64; ++i)
      page[size_t(j) * 64 + i] = ((i + j) % 3 == 0 ? 0x80000000u : 0xFF000000u) |
                                 (TexelColour(i % 4, j % 4) & 0xFFFFFFu);
  page[50 * 64 + 6] = 0xFF2040C0u;
  for (int j = 20; j < 24; ++j)
    for (int i = 0; i < 64; ++i) page[size_t(j) * 64 + i] = 0x00FFFFFFu;
  for (int j = 0; j < 64; ++j) page[size_t(j) * 64] = 0xFF808080u;
  return page;
}

TEST_F(GLPixelsContentScissor, AHeldDrawPutsTheWholeDrawsPixels) {
  const std::vector<uint32_t> page = GroundStripPage();
  const int32_t id = GR_Texture_CreateFromData(64, 64, reinterpret_cast<const uint8_t*>(page.data()), page.size() * 4);
  ASSERT_GE(id, 0);
  const TexturePageEntry entry{2, 0, 62, 64, 0, 0, 62, 64, 62, 64, int16_t(id)};
  const int32_t under = GR_Surface_Create(320, 240, -1);
  struct Case {
    const char* name;
    float x, y, xscale, yscale, alpha;
    bool linear, tiled, held;
    int blend;  // -1: the source and the destination weighed by one
  };
  const Case cases[] = {
      {"scaled eight times", -100, -250, 8, 8, 1, false, false, true, 0},
      {"off whole pixels", 3.6f, -101.25f, 5, 5, 1, false, false, true, 0},
      {"filtered", -7.3f, -120.5f, 4.5f, 5.25f, 0.7f, true, false, true, 0},
      {"mirrored", 300, -200, -6, 6, 1, false, false, true, 0},
      {"added", 0, -160, 5, 5, 1, false, false, true, 1},
      {"added whole, one and one", 0, -40, 4, 4, 1, false, false, true, -1},
      {"tiled", 10.5f, -150, 3, 4, 1, false, true, true, 0},
      {"scaled down: drawn whole", 0, 0, 0.9f, 0.9f, 1, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTheSamePixelsHeld(under, c.held, [&] {
      GR_SetTextureInterpolation(c.linear);
      if (c.blend >= 0) GR_SetBlendMode(c.blend);
      else GR_SetBlendFactors(2, 2);
      if (c.tiled) {
        EXPECT_TRUE(
            GR_Texture_DrawTPETiled(&entry, 0, 0, c.x, c.y, c.xscale, c.yscale, true, false, 0xFFFFFF, c.alpha));
      } else {
        EXPECT_TRUE(GR_Texture_DrawTPEExt(&entry, 0, 0, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, c.alpha));
      }
      GR_SetBlendMode(0);
      GR_SetTextureInterpolation(false);
    });
  }
  GR_Surface_Free(under, false);
}

// A backdrop drawn as an instance's own sprite, at its size or scaled, goes
// through the run the room's walk draws with; a small sprite stays in the
// run's batch.
TEST_F(GLPixelsContentScissor, TheSpriteRunHoldsALargeSpriteAsTheGeneralDrawersDo) {
  const std::vector<uint32_t> page = GroundStripPage();
  const int32_t id = GR_Texture_CreateFromData(64, 64, reinterpret_cast<const uint8_t*>(page.data()), page.size() * 4);
  ASSERT_GE(id, 0);
  auto backdrop = std::make_unique<CSprite>();
  backdrop->numFrames = 1;
  backdrop->width = 310, backdrop->height = 320;  // the page's picture drawn five times its size
  backdrop->xOrigin = 10, backdrop->yOrigin = 20;
  backdrop->cullRadius = 500;
  backdrop->ownsPageEntries = true;
  backdrop->ownPageEntries = {TexturePageEntry{2, 0, 62, 64, 0, 0, 310, 320, 310, 320, int16_t(id)}};
  const int32_t sprite = Sprite_Append(std::move(backdrop));
  const int32_t under = GR_Surface_Create(320, 240, -1);
  struct Case {
    const char* name;
    float x, y, xscale, yscale;
    bool simple, held;
  };
  const Case cases[] = {
      {"at its size", 12, -150, 1, 1, true, true},
      {"scaled", 4.5f, -300, 1.25f, 1.5f, false, true},
      {"small", 40, 100, 0.1f, 0.1f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTheSamePixelsHeld(under, c.held, [&] {
      GR_SpriteRun run;
      EXPECT_TRUE(c.simple ? run.DrawSimple(sprite, 0, c.x, c.y)
                           : run.Draw(sprite, 0, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 1));
    });
  }
  GR_Surface_Free(under, false);
  Sprite_ResetTable();
}

}  // namespace
