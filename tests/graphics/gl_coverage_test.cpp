// The tiles a batch marks in a surface's coverage, on the OpenGL back end:
// whatever a batch is (sprite quads on and off whole pixels, sprites written
// as records, turned quads, lines, points, slivers of triangles) and however
// the view maps it (offset, scaled, turned), every pixel the driver draws of
// it lies on a tile its coverage marks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/texture.h"

namespace {

constexpr int32_t kWide = 256, kHigh = 192;  // 8 x 6 tiles

using GLPixelsCoverage = GLPixels;

// One quad of the sprites' own form (a quad list) over the corners given in
// order, in white.
void SpriteQuad(GR_Texture white, const float corners[8]) {
  GR_VertexTextured* v = GR_Batch_AllocQuad(white);
  ASSERT_NE(v, nullptr);
  for (int k = 0; k < 4; ++k) v[k] = {corners[2 * k], corners[2 * k + 1], 0, 0xFFFFFFFFu, 0.5f, 0.5f};
}
void SpriteBox(GR_Texture white, float x0, float y0, float x1, float y1) {
  const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  SpriteQuad(white, corners);
}

TEST_F(GLPixelsCoverage, EveryPixelABatchDrawsLiesOnATileItMarks) {
  const GR_Texture white = Texture(2, 2, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
  const auto sprites = [white] {
    SpriteBox(white, 31.5f, 31.5f, 32.5f, 32.5f);  // on a tiles' corner
    SpriteBox(white, 95.25f, 10.75f, 96.0f, 12.5f);
    SpriteBox(white, 150.6f, 100.4f, 151.4f, 101.6f);  // smaller than a pixel
    SpriteBox(white, 0, 191, 1, 192);                  // the surface's corners
    SpriteBox(white, 255, 0, 256, 1);
  };
  struct Case {
    const char* name;
    std::function<void()> view;  // the viewport and view of the surface's drawing
    std::function<void()> draw;  // one batch
  };
  const auto wholeView = [] { GR_SetViewProjection(0, 0, kWide, kHigh, 0); };
  const Case cases[] = {
      {"sprites on and off whole pixels", wholeView, sprites},
      {"turned sprites", wholeView,
       [white] {
         const float diamond[8] = {64, 56, 72, 64, 64, 72, 56, 64};
         const float sliver[8] = {190, 20, 192.5f, 21, 160.5f, 90, 158, 89};
         SpriteQuad(white, diamond);
         SpriteQuad(white, sliver);
       }},
      {"lines", wholeView,
       [] {
         GR_Draw_Line(10, 31.5f, 90, 31.5f);  // along a tiles' edge
         GR_Draw_Line(160, 5, 160, 60);
         GR_Draw_Line(200, 100, 230, 170);
         GR_Draw_Line(63.5f, 120, 63.5f, 121);
       }},
      {"sprites written as records", wholeView,
       [white] {
         // 2 x 2 texels each, drawn at their size.
         const GR_EntryQuad quad = GR_EntryQuad_Make(white, 0, 0, 1, 1, 0, 0, 2, 2);
         const uint32_t argb[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
         for (const auto& [x, y] : {std::pair{30.5f, 30.5f}, {95.25f, 10.75f}, {0.f, 190.f}, {254.f, 0.f}})
           ASSERT_TRUE(GR_EntryQuad_DrawPlain(quad, x, y, argb));
       }},
      {"points", wholeView,
       [] {
         for (const auto& [x, y] : {std::pair{31.f, 31.f}, {32.f, 63.f}, {63.5f, 95.5f}, {255.f, 191.f}, {0.f, 0.f}})
           GR_Draw_Point(x, y);
       }},
      {"slivers of triangles", wholeView,
       [] {
         GR_Draw_Triangle(100, 130, 160, 131, 100, 131.2f, false);
         GR_Draw_Triangle(223.9f, 10, 224.2f, 10, 224.1f, 80, false);
       }},
      {"an offset viewport",
       [] {
         GR_SetViewport(17, 9, 200, 150);
         GR_SetViewProjection(0, 0, 200, 150, 0);
       },
       [white] {
         SpriteBox(white, 0, 0, 1, 1);  // the viewport's corners
         SpriteBox(white, 199, 149, 200, 150);
         SpriteBox(white, 14.5f, 22.5f, 15.5f, 23.5f);
       }},
      {"a scaled view", [] { GR_SetViewProjection(0, 0, kWide / 2, kHigh / 2, 0); }, sprites},
      {"a turned view", [] { GR_SetViewProjection(0, 0, kWide, kHigh, 30); }, sprites},
  };
  const int32_t id = GR_Surface_Create(kWide, kHigh, -1);
  const GR_Texture target = GR_Texture_GetD3D(GR_Surface_GetTexture(id))->device;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GR_Surface_SetTarget(id));
    GR_D3D_Clear(0, 1.0f, 7);
    c.view();
    c.draw();
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_Batch_Flush();
    const GR_Coverage* coverage = GR_Coverage_Of(target);
    ASSERT_NE(coverage, nullptr) << "kept: not every tile is covered";
    std::unique_ptr<uint32_t[]> read =
        GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 0, 0, kWide, kHigh);
    ASSERT_NE(read, nullptr);
    int drawn = 0, missed = 0, firstMissed = -1;
    for (int32_t at = 0; at < kWide * kHigh; ++at) {
      if (read[size_t(at)] == 0) continue;
      ++drawn;
      if (coverage->Covered(at % kWide / GR_COVERAGE_TILE, at / kWide / GR_COVERAGE_TILE)) continue;
      if (missed++ == 0) firstMissed = at;
    }
    EXPECT_GT(drawn, 0) << "the batch drew nothing to hold";
    EXPECT_EQ(missed, 0) << "pixels drawn on tiles not marked, the first at " << firstMissed % kWide << ","
                         << firstMissed / kWide;
  }
  GR_Surface_Free(id, false);
  device->ReleaseTexture(white);
}

}  // namespace
