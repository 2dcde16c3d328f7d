// The OpenGL pixel fixture: a 64 x 48 back buffer cleared to kBackground,
// inside an open frame with a pixel-exact 2D view. Without a display it
// skips; ctest runs the GLPixels suites under xvfb-run.
#pragma once

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "images/bitmap32.h"
#include "images/image_decode.h"
#include "support/video.h"


inline constexpr uint32_t kBackground = 0xFF204060u;  // engine colour: red 0x60, green 0x40, blue 0x20

class GLPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_VIDEO_OR_SKIP();
    const bool required = testing_support::VideoRequired();
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "opengl";
    def.width = 64;
    def.height = 48;
    device = GR_CreateDevice(def);
    if (device == nullptr) {
      if (required) FAIL() << "no OpenGL 3.3 context under the X server";
      GTEST_SKIP() << "no display or OpenGL 3.3 context";
    }
    // From its first present on, the device draws the back buffer straight
    // into a window of its size; with $VESK_TEST_GL_BACK_BUFFER=own the
    // window is made a pixel wider, so that the back buffer stays in a
    // framebuffer of its own, copied to the window. ctest runs both.
    const char* home = std::getenv("VESK_TEST_GL_BACK_BUFFER");
    const bool own = home != nullptr && std::string(home) == "own";
    if (own) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 65, 48);
    device->Present();
    GLint drawing = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    ASSERT_EQ(drawing != 0, own) << "the back buffer is not where this run means to draw it";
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

  // From here on the device takes 4 samples a pixel: the back buffer reset
  // to them, in a new frame with the 2D view. False, with nothing changed,
  // where the driver offers no 4-sample buffers.
  bool MultisampleBy4() {
    if ((device->MultisampleLevels() & 4) == 0) return false;
    GR_D3D_EndFrame(false);
    device->SetMultisampleType(4);
    EXPECT_TRUE(GR_Display_Reset(64, 48, false));
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, 64, 48, 0);
    return true;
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
  GR_Texture Texture(int w, int h, F f, GR_TextureUsage usage = GR_TEXTURE_PLAIN) {
    GR_Texture t = device->CreateTexture(w, h, usage);
    GR_LockedRect rect;
    EXPECT_TRUE(device->LockRect(t, &rect));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) reinterpret_cast<uint32_t*>(rect.bits + j * rect.pitch)[i] = f(i, j);
    device->UnlockRect(t);
    return t;
  }

  // The back buffer written to `path` as a PNG, eight times enlarged (every
  // pixel stays visible).
  void SaveScreenshot(const char* path) {
    GR_Batch_Flush();
    CBitmap32 frame(64, 48);
    ASSERT_TRUE(device->ReadPixels(0, 0, 64, 48, frame.pixels.data()));
    frame.Resize(512, 384);
    std::vector<uint8_t> rgba = frame.ToRGBA();
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
    std::vector<uint8_t> png;
    ASSERT_TRUE(PNG_Encode(rgba.data(), 512, 384, &png));
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }

  std::unique_ptr<GraphicsDevice> device;
};

// Fills (x0, y0)-(x1, y1) of the current target with an ARGB colour.
inline void Fill(float x0, float y0, float x1, float y1, uint32_t argb) {
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 6));
  const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
  for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0, argb};
}

inline uint32_t TexelColour(int i, int j) {  // ARGB, distinct per texel
  return 0xFF000000u | (static_cast<uint32_t>(i * 60 + 10) << 16) | (static_cast<uint32_t>(j * 60 + 10) << 8) | 0x80u;
}
inline uint32_t EngineOf(uint32_t argb) { return (argb & 0xFF00FF00u) | ((argb & 0xFF) << 16) | ((argb >> 16) & 0xFF); }

// Two frames of a 64 x 48 window read back alike, pixel by pixel: one drawn
// the way under test, one drawn as written from system memory.
inline void ExpectSameFrames(const std::vector<uint32_t>& tested, const std::vector<uint32_t>& written) {
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(tested[size_t(y * 64 + x)], written[size_t(y * 64 + x)]) << x << "," << y;
}

inline void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    EXPECT_NEAR(a, b, tolerance) << std::hex << "got 0x" << got << " want 0x" << want;
  }
}
