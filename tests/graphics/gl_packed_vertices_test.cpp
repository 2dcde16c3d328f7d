// Sprites drawn with packed vertices on the OpenGL back end land exactly as
// drawn unpacked: tinted, translucent, from part of a texture, turned, with
// linear filtering, at fractional positions; with a colour per vertex and
// in one colour (which the vertices then leave out), in the plain 2D state
// and in states the plain drawing does not cover, packed as one piece and as
// a batch grows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_fixture.h"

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
  const GR_Texture texture = Texture(16, 16, [](int i, int j) { return TexelColour(i % 4, j % 4) ^ (i * 0x00010305u); });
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
      if (test.pieces) v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, 8)) - 4;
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
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(packed[size_t(y * 64 + x)], unpacked[size_t(y * 64 + x)]) << x << "," << y;
  }
  GR_SetAlphaTest(false);
  GR_SetShading(true);
}

}  // namespace
