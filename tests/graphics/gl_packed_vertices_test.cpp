// Sprites drawn with packed vertices on the OpenGL back end land exactly as
// drawn unpacked: tinted, translucent, from part of a texture, turned, with
// linear filtering, at fractional positions; with a colour per vertex and
// in one colour (which the vertices then leave out), in the plain 2D state
// and in states the plain drawing does not cover, packed as one piece and as
// a batch grows; sprite rectangles drawn as points land as their triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/graphics_setup.h"
#include "graphics/texture.h"

namespace {

using GLPixelsPacked = GLPixels;

struct PackedCase {
  const char* name;
  uint32_t turned, whole;  // the two sprites' colours (ARGB)
  bool alphaTest = false, flat = false;
  // Each sprite its own allocation (the second of 8 vertices, 4 given back);
  // the whole sprite's right texture coordinate.
  bool pieces = false;
  float rightU = 1;
};

TEST_F(GLPixelsPacked, PackedSpritesLandAsUnpackedOnes) {
  const GR_Texture texture =
      Texture(16, 16, [](int i, int j) { return TexelColour(i % 4, j % 4) ^ (i * 0x00010305u); });
  GR_SetTextureInterpolation(true);
  const PackedCase cases[] = {
      {"a colour per sprite", 0xC080FF40u, 0xFFFFFFFFu},
      {"one colour, tinted and translucent", 0xC080FF40u, 0xC080FF40u},
      {"one colour, untinted", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"one colour of odd bytes", 0x7F01FE33u, 0x7F01FE33u},
      {"one colour, flat shaded", 0x9955AA11u, 0x9955AA11u, false, true},
      {"one colour, alpha tested", 0xA0FFFFFFu, 0xA0FFFFFFu, true},
      {"a colour per sprite, alpha tested", 0xA0FFFFFFu, 0x60FFFFFFu, true},
      {"one colour, in pieces", 0xC080FF40u, 0xC080FF40u, false, false, true},
      {"a colour per sprite, in pieces", 0xC080FF40u, 0xFFFFFFFFu, false, false, true},
      {"in pieces, the second not packing", 0xC080FF40u, 0xC080FF40u, false, false, true, 1.0f / 3},
  };
  for (const PackedCase& test : cases) {
    SCOPED_TRACE(test.name);
    GR_SetAlphaTest(test.alphaTest);
    GR_SetAlphaTestRef(0x50);
    GR_SetShading(!test.flat);
    auto frame = [&](int method) {
      GR_Batch_SetVertexBufferMethod(method);
      GR_D3D_Clear(kBackground, 1.0f, 7);
      // Part of the texture (texels 4..12), turned by 30 degrees about
      // (20.3, 14.6), and whole at 0.5 px steps.
      auto* v = static_cast<GR_VertexTextured*>(
          GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, test.pieces ? 4 : 8));
      const float c = std::cos(0.5236f), s = std::sin(0.5236f);
      const float xs[4] = {-8, 8, 8, -8}, ys[4] = {-6, -6, 6, 6}, us[4] = {0.25f, 0.75f, 0.75f, 0.25f},
                  vs[4] = {0.25f, 0.25f, 0.75f, 0.75f};
      for (int k = 0; k < 4; ++k)
        v[k] = {20.3f + xs[k] * c - ys[k] * s, 14.6f + xs[k] * s + ys[k] * c, 0, test.turned, us[k], vs[k]};
      const float x0 = 36.5f, y0 = 20.5f, x1 = 52.5f, y1 = 36.5f;
      const float qx[4] = {x0, x1, x1, x0}, qy[4] = {y0, y0, y1, y1}, qu[4] = {0, test.rightU, test.rightU, 0},
                  qv[4] = {0, 0, 1, 1};
      if (test.pieces)
        v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, 8)) - 4;
      for (int k = 0; k < 4; ++k) v[4 + k] = {qx[k], qy[k], 0, test.whole, qu[k], qv[k]};
      if (test.pieces) GR_Batch_Unreserve(4);
      GR_Batch_Flush();
      std::vector<uint32_t> pixels(64 * 48);
      EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels.data()));
      return pixels;
    };
    const std::vector<uint32_t> packed = frame(GR_VB_METHOD_RING);
    const std::vector<uint32_t> unpacked = frame(GR_VB_METHOD_SYSTEM_MEMORY);  // drawn as written
    GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
    ASSERT_NE(packed[size_t(28 * 64 + 44)], EngineOf(kBackground) | 0xFF000000u) << "nothing drawn";
    ExpectSameFrames(packed, unpacked);
  }
  GR_SetAlphaTest(false);
  GR_SetShading(true);
}

// A sprite, tile or glyph drawn unturned: the rectangle (x0, y0)-(x1, y1),
// x0 > x1 mirrored, showing texels (i0, j0)-(i1, j1) of the 16 x 16 texture.
struct Rect {
  float x0, y0, x1, y1;
  float i0 = 0, j0 = 0, i1 = 16, j1 = 16;
  uint32_t argb = 0xFFFFFFFFu;
};

// The rectangles as one quad list of a texture `texels` texels a side.
void DrawRects(GR_Texture texture, const std::vector<Rect>& rects, float texels) {
  auto* v = static_cast<GR_VertexTextured*>(
      GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, int32_t(rects.size() * 4)));
  for (const Rect& r : rects) {
    const float xs[4] = {r.x0, r.x1, r.x1, r.x0}, ys[4] = {r.y0, r.y0, r.y1, r.y1};
    const float us[4] = {r.i0, r.i1, r.i1, r.i0}, vs[4] = {r.j0, r.j0, r.j1, r.j1};
    for (int k = 0; k < 4; ++k) *v++ = {xs[k], ys[k], 0, r.argb, us[k] / texels, vs[k] / texels};
  }
  GR_Batch_Flush();
}

struct RectScene {
  const char* name;
  std::vector<Rect> rects;
  bool linear = false;
  float viewWidth = 64;  // of the 64 x 48 pixels; 32: two pixels a unit
  float angle = 0;       // the view's
  bool inPort = false;   // drawn in the 40 x 30 viewport at (8, 6), a pixel a unit
};

// Plain rectangles (which the device may draw a cheaper way than as two
// triangles each) land pixel for pixel as the triangles drawn unpacked, in
// the window and in a surface.
TEST_F(GLPixelsPacked, RectanglesLandAsTheirTriangles) {
  const GR_Texture texture =
      Texture(16, 16, [](int i, int j) { return TexelColour(i % 4, j % 4) ^ (i * 0x00010305u) ^ (j << 20); });
  // Sprites drawn at their size (which is what the cheaper way covers) at
  // fractional positions, a colour each; the same enlarged.
  std::vector<Rect> many, manyEnlarged;
  for (int k = 0; k < 40; ++k) {
    const float x = float(k % 8) * 7.375f - 3.125f, y = float(k / 8) * 9.625f - 2.25f, w = float(3 + k % 13);
    const float h = float(2 + k % 11), i0 = float(k % 3), j0 = float(k % 5);
    const uint32_t argb = 0xFFFFFFFFu - uint32_t(k) * 0x03050709u;
    many.push_back({x, y, x + w, y + h, i0, j0, i0 + w, j0 + h, argb});
    manyEnlarged.push_back({x, y, x + w * 1.3f, y + h * 1.7f, i0, j0, i0 + w, j0 + h, argb});
  }
  // Sprites moved to places a float holds only roughly, each drawn at its
  // size from there (the far corner rounds).
  std::vector<Rect> moved;
  for (int k = 0; k < 30; ++k) {
    const float x = float(k * 7919 % 6000) * 0.010417f - 5.3f, y = float(k * 104729 % 4500) * 0.010309f - 4.1f;
    moved.push_back({x, y, x + 13, y + 11, 1, 2, 14, 13});
  }
  // clang-format off
  const RectScene scenes[] = {
      {"moved about", moved},
      {"whole pixels, whole texture", {{4, 4, 20, 20}, {30, 6, 46, 22}}},
      {"whole pixels, part of the texture", {{4, 4, 12, 10, 2, 3, 10, 9}, {20, 20, 21, 21, 5, 5, 6, 6}}},
      {"half pixels", {{4.5f, 4.5f, 20.5f, 20.5f}, {30.5f, 6, 46.5f, 22}, {50, 30.5f, 63, 43.5f, 1, 1, 14, 14}}},
      {"quarter pixels", {{4.25f, 4.75f, 20.25f, 20.75f}, {30.75f, 6.25f, 46.75f, 22.25f}}},
      {"odd fractions", {{3.0625f, 5.9375f, 15.0625f, 16.9375f, 2, 3, 14, 14}, {31.3125f, 2.6875f, 44.3125f, 17.6875f, 0, 1, 13, 16}}},
      {"non-square, odd sizes", {{4, 4, 16, 14, 0, 0, 12, 10}, {20, 3, 27, 16, 3, 2, 10, 15}, {30.5f, 20.5f, 41.5f, 33.5f, 1, 1, 12, 14}, {2, 40, 18, 43, 0, 5, 16, 8}}},
      {"mirrored", {{20, 4, 4, 20}, {30, 22, 46, 6}, {60.5f, 40.5f, 44.5f, 26.5f, 0, 0, 16, 14}, {14.25f, 30.75f, 1.25f, 41.75f, 2, 3, 15, 14}}},
      {"tinted and translucent", {{4, 4, 20, 20, 0, 0, 16, 16, 0x80FF8040u}, {12, 12, 28, 28, 0, 0, 16, 16, 0x40FFFFFFu}, {30, 30, 46, 46, 0, 0, 16, 16, 0x00FFFFFFu}}},
      {"off the edges", {{-10, -6, 6, 10}, {56.5f, 40.5f, 72.5f, 56.5f}, {-14, 20, 2, 30, 0, 0, 16, 10}, {20, -15, 36, 1}}},
      {"many, a colour each", many},
      {"linear filtering", {{4.25f, 4.5f, 20.25f, 20.5f}, {30, 6, 46, 22}, {60, 2, 44, 18}}, true},
      {"linear filtering, many", many, true},
      // Drawn as their triangles.
      {"enlarged", {{1, 1, 25, 25}, {28.3f, 2.6f, 61.7f, 44.1f, 3, 4, 11, 13}}},
      {"shrunk", {{1, 1, 9, 9}, {12.5f, 2, 17.5f, 13}}},
      {"many, a colour each, enlarged", manyEnlarged, true},
      {"two pixels a unit", {{4, 4, 20, 20}, {30.5f, 6, 14.5f, 22}}, false, 32},
      {"a view turned half around", {{4, 4, 20, 20}, {30.5f, 6, 46.5f, 22}}, false, 64, 180},
      {"across a smaller viewport's edges",
       {{-6, -4, 10, 12}, {30, 20, 46, 36}, {34.5f, 2.5f, 50.5f, 18.5f}, {12.25f, 24.75f, 28.25f, 40.75f}},
       false, 64, 0, true},
  };
  // clang-format on
  const int32_t surface = GR_Surface_Create(64, 48, -1);
  ASSERT_GE(surface, 0);
  for (const bool inSurface : {false, true}) {
    for (const RectScene& scene : scenes) {
      SCOPED_TRACE(std::string(scene.name) + (inSurface ? ", in a surface" : ", in the window"));
      GR_SetTextureInterpolation(scene.linear);
      GR_SetViewProjection(0, 0, scene.viewWidth, scene.viewWidth * 0.75f, scene.angle);
      auto frame = [&](int method) {
        GR_Batch_SetVertexBufferMethod(method);
        if (inSurface) {
          EXPECT_TRUE(GR_Surface_SetTarget(surface));
        }
        GR_D3D_Clear(kBackground, 1.0f, 7);
        if (scene.inPort) {
          GR_SetViewport(8, 6, 40, 30);
          GR_SetViewProjection(0, 0, 40, 30, 0);
        }
        DrawRects(texture, scene.rects, 16);
        std::vector<uint32_t> pixels(64 * 48);
        EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels.data()));
        if (scene.inPort) {
          GR_SetViewport(0, 0, 64, 48);
          GR_SetViewProjection(0, 0, 64, 48, 0);
        }
        if (inSurface) {
          EXPECT_TRUE(GR_Surface_ResetTarget());
        }
        return pixels;
      };
      const std::vector<uint32_t> packed = frame(GR_VB_METHOD_RING);
      const std::vector<uint32_t> unpacked = frame(GR_VB_METHOD_SYSTEM_MEMORY);  // two triangles a rectangle
      GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
      int drawn = 0;
      for (uint32_t p : unpacked) drawn += p != (EngineOf(kBackground) | 0xFF000000u);
      ASSERT_GT(drawn, 0) << "nothing drawn";
      int differ = 0, fx = -1, fy = -1;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
          if (packed[size_t(y * 64 + x)] != unpacked[size_t(y * 64 + x)] && differ++ == 0) fx = x, fy = y;
      EXPECT_EQ(differ, 0) << "pixels differ, the first at " << fx << "," << fy;
    }
  }
  GR_SetTextureInterpolation(false);
  GR_SetViewProjection(0, 0, 64, 48, 0);
}

struct PointsCase {
  const char* name;
  std::vector<Rect> rects;  // of the 256 x 256 texture
  // Texel edges on pixel centres, which the triangles settle by their own
  // rounding: the window's draw goes as triangles where that is in x (the
  // 64th of a pixel it moves up takes it off them in y), and framebuffers
  // of ours are left out (their points settle such ties as they always have).
  bool onCentres = false;
  bool windowPoints = true;
};

// Sprite rectangles drawn as points (a sprite at its size, up to the largest
// the device draws so) land as their triangles, drawn with points turned off:
// into the window right after the same drawing into a surface, and into the
// surface again after the window, so that the points swap row orders in
// turn. In one colour and a colour each.
TEST_F(GLPixelsPacked, RectanglesAsPointsLandAsTheirTrianglesInEitherRowOrder) {
  const GR_Texture texture = Texture(256, 256, [](int i, int j) {
    return 0xFF000000u | uint32_t(i * 97 % 256) << 16 | uint32_t(j * 59 % 256) << 8 | uint32_t((i ^ j) * 13 % 256);
  });
  const float w = 1.0f / 64;  // the window's tie: everything there goes up a 64th of a pixel
  const PointsCase cases[] = {
      {"a pixel",
       {{10, 10, 11, 11, 3, 4, 4, 5},
        {20.75f, 20.25f, 21.75f, 21.25f, 7, 9, 8, 10},
        {30.25f, 5.75f, 31.25f, 6.75f, 12, 13, 13, 14}}},
      {"odd and even sizes",
       {{2, 3, 4, 6, 10, 20, 12, 23},
        {8.25f, 4.75f, 11.25f, 6.75f, 1, 2, 4, 4},
        {14.75f, 30, 18.75f, 35, 40, 41, 44, 46},
        {40.75f, 8.25f, 47.75f, 14.25f, 100, 90, 107, 96},
        {30, 36, 43, 47, 50, 60, 63, 71}}},
      {"texel columns on pixel centres",
       {{4.5f, 4.5f, 20.5f, 20.5f, 0, 0, 16, 16},
        {20.5f, 30.25f, 21.5f, 31.25f, 7, 9, 8, 10},
        {48.5f, -2.25f, 58.5f, 6.75f, 1, 2, 11, 11},
        {0.5f, 0.5f, 63.5f, 47.5f, 0, 0, 63, 47},
        {-100.5f, -90.25f, 151.5f, 161.75f, 0, 0, 252, 252}},
       true,
       false},
      {"texel rows on pixel centres",
       {{30.25f, 6.5f, 46.25f, 22.5f, 16, 16, 32, 32},
        {50, 30.5f, 63, 43.5f, 1, 1, 14, 14},
        {2.25f, 0.5f, 65.25f, 47.5f, 0, 0, 63, 47}},
       true},
      {"the window's ties",
       {{4.5f - w, 4.5f - w, 12.5f - w, 12.5f - w, 0, 0, 8, 8},
        {20.5f + w, 20.5f + w, 30.5f + w, 27.5f + w, 5, 6, 15, 13},
        {40 - w, 3 + w, 49 - w, 16 + w, 30, 40, 39, 53},
        {2 + w, 30 - w, 9 + w, 41 - w, 60, 70, 67, 81}}},
      {"the rasteriser's grid",
       {{3.0625f, 5.9375f, 15.0625f, 16.9375f, 2, 3, 14, 14},
        {31.00390625f, 2.99609375f, 44.00390625f, 17.99609375f, 0, 1, 13, 16},
        {20.1f, 30.3f, 35.1f, 41.3f, 5, 5, 20, 16}}},
      {"larger than the window",
       {{-20.25f, -10.75f, 80.75f, 60.25f, 3, 7, 104, 78}, {0.25f, 0.75f, 63.25f, 47.75f, 0, 0, 63, 47}}},
      {"the largest",
       {{-100.25f, -90.25f, 151.75f, 161.75f, 0, 0, 252, 252}, {-200, 20.25f, 51, 37.25f, 2, 100, 253, 117}}},
  };
  const int32_t surface = GR_Surface_Create(64, 48, -1);
  ASSERT_GE(surface, 0);
  GLint drawing = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  const bool backBufferInWindow = drawing == 0;
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_RING);
  for (const PointsCase& test : cases) {
    for (const bool colourEach : {false, true}) {
      SCOPED_TRACE(std::string(test.name) + (colourEach ? ", a colour each" : ", in one colour"));
      std::vector<Rect> rects = test.rects;
      for (size_t k = 0; k < rects.size(); ++k)
        rects[k].argb = colourEach ? 0xFFFFFFFFu - uint32_t(k) * 0x20304050u : 0xC0FF8040u;
      // The surface, the window, the surface again; and the draws made as
      // points in each, into the window's framebuffer and into ours.
      struct Drawn {
        std::vector<uint32_t> pixels;
        uint64_t intoWindow, intoOurs;
      };
      auto draw = [&](bool points) {
        GR_GL_SetRectPoints(points ? GR_GLRectPoints::kAlways : GR_GLRectPoints::kNever);
        std::vector<Drawn> drawn;
        for (const bool inSurface : {true, false, true}) {
          if (inSurface) {
            EXPECT_TRUE(GR_Surface_SetTarget(surface));
          }
          GR_D3D_Clear(kBackground, 1.0f, 7);
          const GR_GLRectPointDraws before = GR_GL_RectPointDraws();
          DrawRects(texture, rects, 256);
          const GR_GLRectPointDraws after = GR_GL_RectPointDraws();
          std::vector<uint32_t> pixels(64 * 48);
          EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels.data()));
          if (inSurface) {
            EXPECT_TRUE(GR_Surface_ResetTarget());
          }
          drawn.push_back({pixels, after.intoWindow - before.intoWindow, after.intoOurs - before.intoOurs});
        }
        GR_GL_SetRectPoints(GR_GLRectPoints::kWhereTheyFill);
        return drawn;
      };
      const std::vector<Drawn> points = draw(true), triangles = draw(false);
      for (size_t phase = 0; phase < 3; ++phase) {
        const bool intoWindow = phase == 1 && backBufferInWindow;
        if (test.onCentres && !intoWindow) continue;
        SCOPED_TRACE(phase == 1 ? "the window" : phase == 0 ? "the surface" : "the surface after the window");
        EXPECT_EQ(points[phase].intoWindow, intoWindow && test.windowPoints ? 1u : 0u);
        EXPECT_EQ(points[phase].intoOurs, intoWindow ? 0u : 1u);
        EXPECT_EQ(triangles[phase].intoWindow + triangles[phase].intoOurs, 0u);
        int differ = 0, fx = -1, fy = -1, drawnPixels = 0;
        for (int y = 0; y < 48; ++y)
          for (int x = 0; x < 64; ++x) {
            const uint32_t p = points[phase].pixels[size_t(y * 64 + x)],
                           t = triangles[phase].pixels[size_t(y * 64 + x)];
            drawnPixels += t != (EngineOf(kBackground) | 0xFF000000u);
            if (p != t && differ++ == 0) fx = x, fy = y;
          }
        ASSERT_GT(drawnPixels, 0) << "nothing drawn";
        EXPECT_EQ(differ, 0) << "pixels differ, the first at " << fx << "," << fy;
      }
    }
  }
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
}

// As the process starts, rectangles go as points only where the points'
// squares (the longer side and two pixels more) shade at most half again
// their pixels; the rest as their triangles, on the same pixels.
TEST_F(GLPixelsPacked, RectanglesGoAsPointsOnlyWhereTheyFillThem) {
  const GR_Texture texture = Texture(256, 256, [](int i, int j) {
    return 0xFF000000u | uint32_t(i * 31 % 256) << 16 | uint32_t(j * 73 % 256) << 8 | uint32_t((i + j) * 7 % 256);
  });
  const struct {
    const char* name;
    std::vector<Rect> rects;
    bool points;
  } cases[] = {
      {"tiles", {{2, 3, 18, 19, 0, 0, 16, 16}, {20, 3, 36, 19, 16, 0, 32, 16}, {40, 20, 60, 38, 5, 5, 25, 23}}, true},
      {"a tall figure", {{10, 2, 26, 40, 0, 0, 16, 38}}, false},
      {"text", {{2, 2, 8, 12, 0, 0, 6, 10}, {9, 2, 14, 12, 6, 0, 11, 10}, {15, 2, 22, 12, 11, 0, 18, 10}}, false},
      {"tiles and one long bar",
       {{2, 3, 18, 19, 0, 0, 16, 16}, {20, 3, 36, 19, 16, 0, 32, 16}, {0, 40, 64, 44, 0, 100, 64, 104}},
       false},
  };
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_RING);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pixels[2];
    for (const GR_GLRectPoints mode : {GR_GLRectPoints::kWhereTheyFill, GR_GLRectPoints::kNever}) {
      GR_GL_SetRectPoints(mode);
      GR_D3D_Clear(kBackground, 1.0f, 7);
      const GR_GLRectPointDraws before = GR_GL_RectPointDraws();
      DrawRects(texture, c.rects, 256);
      const GR_GLRectPointDraws after = GR_GL_RectPointDraws();
      const uint64_t asPoints = after.intoWindow + after.intoOurs - before.intoWindow - before.intoOurs;
      EXPECT_EQ(asPoints, mode == GR_GLRectPoints::kWhereTheyFill && c.points ? 1u : 0u);
      pixels[mode == GR_GLRectPoints::kNever].resize(64 * 48);
      EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels[mode == GR_GLRectPoints::kNever].data()));
    }
    EXPECT_TRUE(pixels[0] == pixels[1]);
  }
  GR_GL_SetRectPoints(GR_GLRectPoints::kWhereTheyFill);
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
}

}  // namespace
