// A surface drawn by the tiles drawn into it since it was cleared to
// transparent black, on the recording device: which tiles a surface's
// coverage holds after each way of writing it, and which rectangles a
// draw of it then makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "graphics/draw.h"
#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

class Coverage : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    GR_SetTextureInterpolation(false);
    GR_SetViewProjection(0, 0, 640, 480, 0);  // the window a texel to a pixel, as a room draws it
    surface = GR_Surface_Create(256, 128, -1);
    ASSERT_GE(surface, 0);
    target = GR_Texture_DeviceHandle(GR_Texture_GetD3D(GR_Surface_GetTexture(surface)));
  }
  void TearDown() override {
    GR_Surface_Free(surface, false);
    RecordingTest::TearDown();
  }
  // Clears the surface to transparent black and draws rectangles into it.
  void Fill(std::initializer_list<std::array<float, 4>> boxes) {
    ASSERT_TRUE(GR_Surface_SetTarget(surface));
    GR_D3D_Clear(0, 1.0f, 1);
    for (const auto& b : boxes) GR_Draw_Rectangle(b[0], b[1], b[2], b[3], false);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_Batch_Flush();
  }
  // The tiles the coverage holds, as (column, row); none at all for a
  // surface not kept so.
  std::vector<std::pair<int, int>> CoveredTiles() {
    std::vector<std::pair<int, int>> out;
    const GR_Coverage* c = GR_Coverage_Of(target);
    if (c == nullptr) return {{-1, -1}};
    for (int row = 0; row < c->rows; ++row)
      for (int column = 0; column < c->columns; ++column)
        if (c->Covered(column, row)) out.push_back({column, row});
    return out;
  }
  // The rectangles (left, top, right, bottom, as drawn, with their texel
  // rectangle) the draws of the surface make: each quad of the draws that
  // sample it.
  struct Rect {
    float x0, y0, x1, y1, u0, v0, u1, v1;
  };
  std::vector<Rect> SurfaceQuads() {
    GR_Batch_Flush();
    std::vector<Rect> out;
    for (const GR_RecordedDraw& d : device->draws) {
      if (d.texture != target) continue;
      const auto* v = reinterpret_cast<const GR_VertexTextured*>(d.vertices.data());
      for (size_t t = 0; t + 6 <= d.vertices.size() / sizeof(GR_VertexTextured); t += 6) {
        float x0 = v[t].x, y0 = v[t].y, x1 = v[t].x, y1 = v[t].y, u0 = v[t].u, v0 = v[t].v, u1 = u0, v1 = v0;
        for (size_t k = t; k < t + 6; ++k) {
          x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x), y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
          u0 = std::min(u0, v[k].u), u1 = std::max(u1, v[k].u), v0 = std::min(v0, v[k].v), v1 = std::max(v1, v[k].v);
        }
        out.push_back({x0, y0, x1, y1, u0 * 256, v0 * 128, u1 * 256, v1 * 128});
      }
    }
    device->ClearLog();
    return out;
  }
  int32_t surface = -1;
  GR_Texture target = 0;
};

using TileList = std::vector<std::pair<int, int>>;

TEST_F(Coverage, TheTilesDrawnIntoSinceAClearToTransparentBlack) {
  EXPECT_EQ(CoveredTiles(), TileList{}) << "new: transparent black";
  Fill({{40, 40, 50, 50}, {200, 100, 202, 101}});
  EXPECT_EQ(CoveredTiles(), (TileList{{1, 1}, {6, 3}}));
  // A rectangle across a tile's edge, and one a pixel from it.
  Fill({{60, 5, 70, 8}, {96, 70, 100, 80}});
  EXPECT_EQ(CoveredTiles(), (TileList{{1, 0}, {2, 0}, {2, 2}, {3, 2}}));
  // Outside the surface: nothing.
  Fill({{-50, -50, -10, -10}, {300, 10, 320, 20}});
  EXPECT_EQ(CoveredTiles(), TileList{});
}

TEST_F(Coverage, AnyOtherWriteCoversTheWholeSurfaceUntilTheNextClear) {
  struct Case {
    const char* name;
    void (*write)(int32_t surface);
  };
  const Case cases[] = {
      {"a clear to a colour",
       [](int32_t s) {
         GR_Surface_SetTarget(s);
         GR_D3D_Clear(0x40112233u, 1.0f, 1);
         GR_Surface_ResetTarget();
       }},
      {"pixels written",
       [](int32_t s) {
         const uint32_t pixel = 0xFF0000FFu;
         GR_Texture_WritePixels(&pixel, GR_Texture_GetD3D(GR_Surface_GetTexture(s)), 3, 3, 1, 1);
       }},
      {"a copy into it",
       [](int32_t s) {
         const int32_t other = GR_Surface_Create(16, 16, -1);
         GR_Texture_CopyRegion(GR_Texture_GetD3D(GR_Surface_GetTexture(s)), 0, 0,
                               GR_Texture_GetD3D(GR_Surface_GetTexture(other)), 0, 0, 16, 16);
         GR_Surface_Free(other, false);
       }},
      {"drawn into beside another target",
       [](int32_t s) {
         const int32_t other = GR_Surface_Create(256, 128, -1);
         GR_Surface_SetTarget(other);
         GR_Surface_PushTarget(1, s);
         GR_Surface_ResetTarget();
         GR_Surface_Free(other, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill({{40, 40, 50, 50}});
    ASSERT_EQ(CoveredTiles(), (TileList{{1, 1}}));
    c.write(surface);
    EXPECT_EQ(CoveredTiles(), (TileList{{-1, -1}}));
    Fill({});
    EXPECT_EQ(CoveredTiles(), TileList{});
  }
  // A part cleared to transparent black leaves what the coverage held.
  Fill({{40, 40, 50, 50}});
  ASSERT_TRUE(GR_Surface_SetTarget(surface));
  GR_SetViewport(0, 0, 64, 64);
  GR_D3D_Clear(0, 1.0f, 1);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(CoveredTiles(), (TileList{{1, 1}}));
}

// A whole clear of the surface to transparent black clears its covered runs
// alone, the viewport set to each and then put back, depth and stencil
// whole as asked, and leaves nothing covered. Mostly covered, not kept so,
// cleared to a colour or in part, or with another target bound beside it
// (a clear reaches every target), it is cleared whole, in one.
TEST_F(Coverage, AClearToTransparentBlackClearsTheCoveredTilesAlone) {
  using Call = std::array<uint32_t, 3>;  // op, then width and height or flags
  const auto clearCalls = [this](void (*clear)(int32_t surface)) {
    device->ClearLog();
    clear(surface);
    std::vector<Call> out;
    for (const GR_DeviceCall& call : device->calls)
      if (call.op == GR_DeviceOp::SetViewport || call.op == GR_DeviceOp::Clear)
        out.push_back({uint32_t(call.op), call.a, call.op == GR_DeviceOp::SetViewport ? call.b : 0u});
    return out;
  };
  const auto clearWhole = [](int32_t s) {
    GR_Surface_SetTarget(s);
    GR_D3D_Clear(0, 1.0f, 7);
    GR_Surface_ResetTarget();
  };
  const uint32_t viewport = uint32_t(GR_DeviceOp::SetViewport), clear = uint32_t(GR_DeviceOp::Clear);
  const uint32_t depthStencil = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, all = depthStencil | D3DCLEAR_TARGET;

  Fill({{40, 40, 50, 50}, {70, 40, 75, 45}, {200, 100, 202, 101}});
  ASSERT_EQ(CoveredTiles(), (TileList{{1, 1}, {2, 1}, {6, 3}}));
  // Setting the target sets its whole viewport; then the clear's own calls.
  EXPECT_EQ(clearCalls(clearWhole), (std::vector<Call>{{viewport, 256, 128},
                                                       {clear, depthStencil, 0},
                                                       {viewport, 64, 32},
                                                       {clear, D3DCLEAR_TARGET, 0},
                                                       {viewport, 32, 32},
                                                       {clear, D3DCLEAR_TARGET, 0},
                                                       {viewport, 256, 128},
                                                       {viewport, 640, 480}}));
  EXPECT_EQ(device->viewport.width, 640);
  EXPECT_EQ(CoveredTiles(), TileList{});
  EXPECT_EQ(clearCalls(clearWhole),
            (std::vector<Call>{{viewport, 256, 128}, {clear, depthStencil, 0}, {viewport, 640, 480}}))
      << "nothing covered: nothing to clear but depth and stencil";

  struct Case {
    const char* name;
    void (*before)(int32_t surface);  // after a small draw into it
    void (*clear)(int32_t surface);
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"mostly covered",
       [](int32_t s) {
         GR_Surface_SetTarget(s);
         GR_Draw_Rectangle(0, 0, 130, 60, false);
         GR_Surface_ResetTarget();
       },
       clearWhole,
       {{viewport, 256, 128}, {clear, all, 0}, {viewport, 640, 480}}},
      {"not kept so",
       [](int32_t s) {
         const uint32_t pixel = 0xFF0000FFu;
         GR_Texture_WritePixels(&pixel, GR_Texture_GetD3D(GR_Surface_GetTexture(s)), 3, 3, 1, 1);
       },
       clearWhole,
       {{viewport, 256, 128}, {clear, all, 0}, {viewport, 640, 480}}},
      {"cleared to a colour",
       [](int32_t) {},
       [](int32_t s) {
         GR_Surface_SetTarget(s);
         GR_D3D_Clear(0x01000000u, 1.0f, 7);
         GR_Surface_ResetTarget();
       },
       {{viewport, 256, 128}, {clear, all, 0}, {viewport, 640, 480}}},
      {"cleared in part",
       [](int32_t) {},
       [](int32_t s) {
         GR_Surface_SetTarget(s);
         GR_SetViewport(0, 0, 128, 128);
         GR_D3D_Clear(0, 1.0f, 7);
         GR_Surface_ResetTarget();
       },
       {{viewport, 256, 128}, {viewport, 128, 128}, {clear, all, 0}, {viewport, 640, 480}}},
      {"another target beside it",
       [](int32_t) {},
       [](int32_t s) {
         const int32_t other = GR_Surface_Create(256, 128, -1);
         GR_Surface_SetTarget(s);
         GR_Surface_PushTarget(1, other);
         GR_D3D_Clear(0, 1.0f, 7);
         GR_Surface_ResetTarget();
         GR_Surface_ResetTarget();
         GR_Surface_Free(other, false);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill({{40, 40, 50, 50}});
    c.before(surface);
    GR_Batch_Flush();
    const std::vector<Call> calls = clearCalls(c.clear);
    size_t clears = 0;
    for (const Call& call : calls) clears += call[0] == clear ? 1 : 0;
    EXPECT_EQ(clears, 1u) << "one whole clear";
    if (!c.calls.empty()) {
      EXPECT_EQ(calls, c.calls);
    }
  }
}

// Drawn over the window, the surface makes a rectangle per run of covered
// tiles in a row (its own texels, where the whole surface's quad would put
// them), none at all with nothing covered, and its one quad as ever where the
// blend would change the window under transparent black, every tile is
// covered, or it is not drawn a texel to a pixel.
TEST_F(Coverage, ASurfaceIsDrawnByItsCoveredTiles) {
  Fill({{40, 40, 50, 50}, {70, 40, 75, 45}, {200, 100, 202, 101}});
  ASSERT_TRUE(GR_Surface_Draw(surface, 10, 20));
  std::vector<Rect> quads = SurfaceQuads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].x0, 10 + 32);
  EXPECT_EQ(quads[0].x1, 10 + 96);
  EXPECT_EQ(quads[0].y0, 20 + 32);
  EXPECT_EQ(quads[0].y1, 20 + 64);
  EXPECT_FLOAT_EQ(quads[0].u0, 32);
  EXPECT_FLOAT_EQ(quads[0].u1, 96);
  EXPECT_FLOAT_EQ(quads[1].u0, 192);
  EXPECT_FLOAT_EQ(quads[1].v1, 128);

  GR_SetBlendMode(1);  // additive: still kept where clear
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 2u);
  GR_SetBlendFactors(9, 1);  // the window times the source: all of it
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  quads = SurfaceQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].x1 - quads[0].x0, 256);
  GR_SetBlendMode(0);
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 0);  // replaced: all of it
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 1);

  // Scaled, filtered or off whole pixels, a pixel centre may fall on a
  // texel's edge: the one quad, as ever.
  ASSERT_TRUE(GR_Surface_DrawExt(surface, 0, 0, 2, 2, 0, 0xFFFFFF, 1));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  ASSERT_TRUE(GR_Surface_Draw(surface, 0.5f, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  GR_SetTextureInterpolation(true);
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  GR_SetTextureInterpolation(false);
  GR_SetViewProjection(0.5f, 0, 640, 480, 0);  // a view off whole pixels
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  GR_SetViewProjection(0, 0, 320, 240, 0);  // a view scaled
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
  GR_SetViewProjection(0, 0, 640, 480, 0);
  ASSERT_TRUE(GR_Surface_DrawPart(surface, 32, 0, 192, 128, 5, 5, 1, 1, 0xFFFFFF, 1));
  quads = SurfaceQuads();
  ASSERT_EQ(quads.size(), 2u);  // the part's covered runs, from its own left
  EXPECT_EQ(quads[0].x0, 5);
  EXPECT_FLOAT_EQ(quads[0].u0, 32);
  EXPECT_FLOAT_EQ(quads[0].u1, 96);
  EXPECT_FLOAT_EQ(quads[1].u0, 192);
  EXPECT_FLOAT_EQ(quads[1].u1, 224);
  EXPECT_EQ(quads[1].x0, 5 + 160);

  Fill({});
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_TRUE(SurfaceQuads().empty()) << "nothing drawn into it: nothing to draw";
  Fill({{0, 0, 256, 128}});
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  EXPECT_EQ(SurfaceQuads().size(), 1u);
}

// Marks cost every vertex drawn, so a surface's coverage is kept only while
// it may serve. Drawn into in the frame of its clear, or in a later one after
// a draw by its tiles looked at it, it stays kept; drawn into in a later
// frame with nothing having looked since its clear (a draw scaled cannot
// use it), or with every tile covered, it is no longer kept, until its next
// clear to transparent black.
TEST_F(Coverage, ASurfacesCoverageIsKeptOnlyWhileItMayServe) {
  const auto drawInto = [this](float x) {
    ASSERT_TRUE(GR_Surface_SetTarget(surface));
    GR_Draw_Rectangle(x, 40, x + 10, 50, false);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_Batch_Flush();
  };
  Fill({{40, 40, 50, 50}});
  drawInto(200);
  EXPECT_EQ(CoveredTiles(), (TileList{{1, 1}, {6, 1}})) << "drawn into in the frame of its clear";

  struct Case {
    const char* name;
    void (*look)(int32_t surface);
    bool kept;
  };
  const Case cases[] = {
      {"drawn by its tiles", [](int32_t s) { GR_Surface_Draw(s, 0, 0); }, true},
      {"drawn scaled", [](int32_t s) { GR_Surface_DrawExt(s, 0, 0, 2, 2, 0, 0xFFFFFF, 1); }, false},
      {"not looked at", [](int32_t) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill({{40, 40, 50, 50}});
    c.look(surface);
    GR_Batch_Flush();
    GR_D3D_EndFrame(false);
    GR_D3D_StartFrame();
    drawInto(200);
    EXPECT_EQ(CoveredTiles(), c.kept ? (TileList{{1, 1}, {6, 1}}) : (TileList{{-1, -1}}));
    Fill({});
    EXPECT_EQ(CoveredTiles(), TileList{}) << "kept again from its next clear";
  }
  Fill({{0, 0, 130, 128}, {120, 0, 256, 128}});
  EXPECT_EQ(CoveredTiles(), (TileList{{-1, -1}})) << "every tile covered";
}

// Drawn into itself, a surface is drawn whole, as one quad: the batch drawn
// before its quads marks the very coverage a draw by its tiles reads (and,
// covering its last tiles, ends it while the draw goes through it).
TEST_F(Coverage, ASurfaceDrawnIntoItselfIsDrawnWhole) {
  Fill({{40, 40, 50, 50}});
  ASSERT_TRUE(GR_Surface_SetTarget(surface));
  GR_Draw_Rectangle(0, 0, 256, 128, false);  // batched, not drawn yet
  ASSERT_TRUE(GR_Surface_Draw(surface, 0, 0));
  ASSERT_TRUE(GR_Surface_ResetTarget());
  const std::vector<Rect> quads = SurfaceQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].x1 - quads[0].x0, 256);
}

}  // namespace
