// Pixels drawn through the OpenGL back end. They need a display: without one
// they skip, and ctest runs them again inside xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/batch.h"
#include "graphics/frame.h"
#include "graphics/render_state.h"
#include "graphics/transform.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060u;  // engine colour: red 0x60, green 0x40, blue 0x20

class GLPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    bool required = std::getenv("VESK_GL_REQUIRED") != nullptr;
    if (!required && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
      GTEST_SKIP() << "no display (ctest runs this suite under xvfb-run)";
    // Hold the video subsystem for the whole run: the X and GL libraries SDL
    // loads then stay loaded, and what they keep is reported under their names.
    // A freshly started X server can refuse the first connections: retry.
    static const bool video = [required] {
      for (int attempt = 0; attempt < (required ? 20 : 1); ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        SDL_Delay(250);
      }
      return false;
    }();
    if (!video) {
      if (required) FAIL() << "no video under the X server: " << SDL_GetError();
      GTEST_SKIP() << "no video: " << SDL_GetError();
    }
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "opengl";
    def.width = 64;
    def.height = 48;
    device = GR_CreateDevice(def);
    if (device == nullptr) {
      if (required) FAIL() << "no OpenGL 3.3 context under the X server";
      GTEST_SKIP() << "no display or OpenGL 3.3 context";
    }
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 64, 48);
    GR_State_ApplyDefaults();
    GR_SetTextureInterpolation(false);
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, 64, 48, 0);
    GR_D3D_Clear(kBackground, 1.0f, 7);
  }
  void TearDown() override {
    if (device == nullptr) return;
    GR_D3D_EndFrame(true);
    GR_Graphics_Init(nullptr);
    device.reset();
  }

  // Engine colour 0xAABBGGRR of a back-buffer pixel.
  uint32_t Pixel(int x, int y) { return GR_Screen_GetPixel(x, y); }

  // Two triangles covering (x0, y0)-(x1, y1) with uv 0..1.
  void Quad(GR_Texture texture, float x0, float y0, float x1, float y1, float z = 0, uint32_t argb = 0xFFFFFFFFu) {
    auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, texture, GR_VERTEX_TEXTURED, 6));
    const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
    const float us[6] = {0, 1, 0, 1, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], z, argb, us[i], vs[i]};
  }

  // A w x h texture whose texel (i, j) is given by f, as an ARGB word.
  template <typename F>
  GR_Texture Texture(int w, int h, F f) {
    GR_Texture t = device->CreateTexture(w, h, GR_TEXTURE_PLAIN);
    GR_LockedRect rect;
    EXPECT_TRUE(device->LockRect(t, &rect));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) reinterpret_cast<uint32_t*>(rect.bits + j * rect.pitch)[i] = f(i, j);
    device->UnlockRect(t);
    return t;
  }

  std::unique_ptr<GraphicsDevice> device;
};

uint32_t TexelColour(int i, int j) {  // ARGB, distinct per texel
  return 0xFF000000u | (static_cast<uint32_t>(i * 60 + 10) << 16) | (static_cast<uint32_t>(j * 60 + 10) << 8) | 0x80u;
}
uint32_t EngineOf(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF);
}

void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    EXPECT_NEAR(a, b, tolerance) << std::hex << "got 0x" << got << " want 0x" << want;
  }
}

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
