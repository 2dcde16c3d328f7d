// The three places batches are kept (a ring buffer on the device, a pool of
// device buffers, system memory) draw the same pixels on the OpenGL back end,
// across several frames and wraps of the ring.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gl_fixture.h"

namespace {

class GLPixelsVertexMethods : public GLPixels {
 protected:
  void TearDown() override {
    GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
    GLPixels::TearDown();
  }
  // Three frames of a scene: quads of changing colours and textures, a
  // triangle fan between them, enough vertices to wrap the ring many times.
  std::vector<uint32_t> DrawFrames(GR_Texture checker) {
    std::vector<uint32_t> pixels(64 * 48);
    for (int frame = 0; frame < 3; ++frame) {
      GR_D3D_Clear(kBackground, 1.0f, 7);
      for (int n = 0; n < 6000; ++n) {
        const float x = float((n * 7 + frame * 3) % 60), y = float((n * 5) % 44);
        const uint32_t argb = 0xFF000000u | uint32_t(n * 2654435761u >> 8) % 0xFFFFFFu;
        Quad(n % 3 == 0 ? checker : 0, x, y, x + 4, y + 4, 0, argb);
        if (n % 1000 == 999) {
          auto* fan = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLEFAN, 0, GR_VERTEX_COLOUR, 4));
          const float fx[4] = {10, 30, 30, 10}, fy[4] = {10, 10, 20, 20};
          for (int i = 0; i < 4; ++i) fan[i] = {fx[i] + float(frame), fy[i], 0, 0xFF0000FFu};
        }
      }
      GR_Batch_Flush();
      if (frame < 2) {
        GR_D3D_EndFrame(true);
        GR_D3D_StartFrame();
      }
    }
    GR_Batch_Flush();
    EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels.data()));
    return pixels;
  }
};

TEST_F(GLPixelsVertexMethods, EveryMethodDrawsTheSamePixels) {
  if (device == nullptr) return;
  const GR_Texture checker = Texture(2, 2, TexelColour);
  std::vector<uint32_t> first;
  for (int method : {GR_VB_METHOD_SYSTEM_MEMORY, GR_VB_METHOD_RING, GR_VB_METHOD_POOL}) {
    SCOPED_TRACE(method);
    GR_Batch_SetVertexBufferMethod(method);
    EXPECT_EQ(GR_Batch_VertexBufferMethod(), method);
    const std::vector<uint32_t> pixels = DrawFrames(checker);
    EXPECT_NE(pixels[size_t(15 * 64 + 20)], EngineOf(kBackground));
    if (first.empty()) first = pixels;
    else EXPECT_EQ(pixels, first);
  }
  device->ReleaseTexture(checker);
}

TEST_F(GLPixelsVertexMethods, AManualClearFillsTheWholeTarget) {
  if (device == nullptr) return;
  Quad(0, 4, 4, 20, 20, 0, 0xFFFF0000u);
  GR_Batch_SetManualClears(true);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 3);  // red, engine colour
  GR_Batch_SetManualClears(false);
  const std::array<std::array<int, 2>, 5> points{{{0, 0}, {10, 10}, {63, 47}, {63, 0}, {0, 47}}};
  for (const auto& p : points) EXPECT_EQ(Pixel(p[0], p[1]), 0xFF0000FFu) << p[0] << "," << p[1];
  Quad(0, 4, 4, 20, 20, 0, 0xFF00FF00u);  // drawing goes on as before
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
}

}  // namespace
