// Pixels drawn through the OpenGL back end. They need a display: without one
// they skip, and ctest runs them again inside xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gl_fixture.h"
#include "graphics/pipeline.h"

namespace {

TEST_F(GLPixels, ClearReadsBack) {
  EXPECT_EQ(Pixel(0, 0), kBackground);
  EXPECT_EQ(Pixel(63, 47), kBackground);
  std::vector<uint32_t> block(4 * 3);
  ASSERT_TRUE(device->ReadPixels(60, 45, 4, 3, block.data()));
  for (uint32_t p : block) EXPECT_EQ(p, 0xFF604020u);  // memory order blue, green, red, alpha
  GR_SetViewport(0, 0, 8, 8);
  GR_D3D_Clear(0xFFFFFFFFu, 1.0f, 1);  // a clear fills the viewport only
  EXPECT_EQ(Pixel(7, 7), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(8, 7), kBackground);
}

TEST_F(GLPixels, TexturedQuadLandsOnExactlyItsPixels) {
  GR_Texture t = Texture(4, 4, TexelColour);
  Quad(t, 10, 20, 14, 24);
  GR_Batch_Flush();
  for (int j = -1; j <= 4; ++j)
    for (int i = -1; i <= 4; ++i) {
      bool inside = i >= 0 && i < 4 && j >= 0 && j < 4;
      SCOPED_TRACE(testing::Message() << "pixel " << 10 + i << "," << 20 + j);
      EXPECT_EQ(Pixel(10 + i, 20 + j), inside ? EngineOf(TexelColour(i, j)) : kBackground);
    }
}

TEST_F(GLPixels, UntexturedTrianglesUseTheVertexColour) {
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLESTRIP, 0, GR_VERTEX_COLOUR, 4));
  v[0] = {2, 2, 0, 0xFF00FF00u};
  v[1] = {6, 2, 0, 0xFF00FF00u};
  v[2] = {2, 5, 0, 0xFF00FF00u};
  v[3] = {6, 5, 0, 0xFF00FF00u};
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
  EXPECT_EQ(Pixel(5, 4), 0xFF00FF00u);
  EXPECT_EQ(Pixel(6, 4), kBackground);
  EXPECT_EQ(Pixel(5, 5), kBackground);
}

TEST_F(GLPixels, AlphaTestDiscardsAtOrBelowTheReference) {
  // Left column alpha 0x40, then 0x80, then 0xC0, 0xFF; all pure blue.
  const uint32_t alphas[4] = {0x40, 0x80, 0xC0, 0xFF};
  GR_Texture t = Texture(4, 1, [&](int i, int) { return (alphas[i] << 24) | 0x0000FFu; });
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 0);
  GR_SetAlphaTest(true);
  GR_SetAlphaTestRef(0x80);  // function "greater" by default
  Quad(t, 0, 0, 4, 4);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(0, 1), kBackground);
  EXPECT_EQ(Pixel(1, 1), kBackground);
  EXPECT_EQ(Pixel(2, 1), 0xC0FF0000u);
  EXPECT_EQ(Pixel(3, 1), 0xFFFF0000u);
}

// The programs alive in the device's context, counted where it is current.
int LivePrograms(GraphicsDevice* device) {
  static int live;
  live = 0;
  GR_RunWithDeviceContext(device, [] {
    for (GLuint name = 1; name < 4096; ++name) live += glIsProgram(name) == GL_TRUE;
  });
  return live;
}

// The driver holds each linked program's compiled form while the program
// lives, so a variant of the built-in program is built when a draw first
// takes it: the plain one alone stands at the start, and the full one (an
// alpha test) is built at its first draw, once, drawing as it always does.
TEST_F(GLPixels, AProgramIsBuiltWhenADrawFirstTakesIt) {
  EXPECT_EQ(LivePrograms(device.get()), 1);
  GR_Texture t = Texture(2, 1, [](int i, int) { return i == 0 ? 0x400000FFu : 0xFF0000FFu; });
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 0);
  Quad(t, 0, 0, 2, 2);
  GR_Batch_Flush();
  const int before = LivePrograms(device.get());
  GR_SetAlphaTest(true);
  GR_SetAlphaTestRef(0x80);
  for (float x : {4, 8}) {
    Quad(t, x, 0, x + 2, 2);
    GR_Batch_Flush();
    EXPECT_EQ(LivePrograms(device.get()), before + 1) << "at x " << x;
  }
  EXPECT_EQ(Pixel(4, 1), kBackground);
  EXPECT_EQ(Pixel(5, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(9, 1), 0xFFFF0000u);
}

TEST_F(GLPixels, LinearFogBlendsByDistance) {
  GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 0);
  GR_SetFog(true, 0x0000FF, 8000, 24000);  // red fog; eye distance is z + 16000
  GR_Batch_Flush();
  Quad(0, 0, 0, 4, 4, -8000);  // at the fog start: untouched
  Quad(0, 4, 0, 8, 4, 0);      // half way
  Quad(0, 8, 0, 12, 4, 8000);  // at the fog end: all fog
  GR_Batch_Flush();
  ExpectNear(Pixel(1, 1), 0xFFFFFFFFu, 1);
  ExpectNear(Pixel(5, 1), 0xFF7F7FFFu, 2);
  ExpectNear(Pixel(9, 1), 0xFF0000FFu, 1);
}

TEST_F(GLPixels, RenderTargetsAreTopRowFirst) {
  GR_Texture target = device->CreateTexture(8, 8, GR_TEXTURE_RENDERTARGET);
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(target));
  GR_SetViewport(0, 0, 8, 8);
  GR_SetViewProjection(0, 0, 8, 8, 0);
  GR_D3D_Clear(0xFF000000u, 1.0f, 1);
  Quad(0, 0, 0, 8, 1, 0, 0xFFFF0000u);  // the top row red
  GR_Batch_Flush();
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(target, &rect));
  EXPECT_EQ(reinterpret_cast<uint32_t*>(rect.bits)[3], 0xFFFF0000u);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(rect.bits + rect.pitch)[3], 0xFF000000u);
  device->UnlockRect(target);
  // Drawn back into the back buffer, its top row stays on top.
  ASSERT_TRUE(device->SetRenderTarget(0));
  GR_SetViewport(0, 0, 64, 48);
  GR_SetViewProjection(0, 0, 64, 48, 0);
  Quad(target, 30, 30, 38, 38);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(33, 30), 0xFF0000FFu);
  EXPECT_EQ(Pixel(33, 31), 0xFF000000u);
}

TEST_F(GLPixels, CullingFollowsDirect3DWinding) {
  GR_RenderStates().SetRenderState(GR_RS_CULLMODE, 2);  // counter-clockwise culled
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 6));
  // Clockwise on screen (y down): kept.
  v[0] = {0, 0, 0, 0xFFFFFFFFu};
  v[1] = {8, 0, 0, 0xFFFFFFFFu};
  v[2] = {0, 8, 0, 0xFFFFFFFFu};
  // Counter-clockwise on screen: culled.
  v[3] = {20, 0, 0, 0xFFFFFFFFu};
  v[4] = {20, 8, 0, 0xFFFFFFFFu};
  v[5] = {28, 0, 0, 0xFFFFFFFFu};
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(21, 1), kBackground);
}

}  // namespace

// SDL's D-Bus connection keeps one allocation that D-Bus never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
