// Clears of the back buffer on the OpenGL back end wait for the back
// buffer's next use: whatever comes between (a smaller clear, a surface's
// drawing, a present), the pixels are those of the clears made in order.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "graphics/texture.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;  // engine colours, opaque
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

using GLPixelsClears = GLPixels;

TEST_F(GLPixelsClears, AClearOfTheWindowLandsWhateverComesBeforeItsNextUse) {
  struct Case {
    const char* name;
    void (*between)();   // after the window's red clear, before it is read
    uint32_t at2x2, at10x10;
  };
  const Case cases[] = {
      {"nothing", [] {}, kRed, kRed},
      {"a smaller green clear",
       [] {
         GR_SetViewport(8, 8, 16, 16);
         GR_D3D_Clear(kGreen, 1.0f, 7);
         GR_SetViewport(0, 0, 64, 48);
       },
       kRed, kGreen},
      {"a larger green clear", [] { GR_D3D_Clear(kGreen, 1.0f, 7); }, kGreen, kGreen},
      {"a surface cleared blue and drawn into",
       [] {
         const int32_t id = GR_Surface_Create(16, 16, -1);
         ASSERT_GE(id, 0);
         ASSERT_TRUE(GR_Surface_SetTarget(id));
         GR_D3D_Clear(kBlue, 1.0f, 7);
         ASSERT_TRUE(GR_Surface_ResetTarget());
         GR_Surface_Free(id, true);
       },
       kRed, kRed},
      {"a present",
       [] {
         GR_D3D_EndFrame(true);
         GR_D3D_StartFrame();
         GR_SetViewport(0, 0, 64, 48);
       },
       kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GR_SetViewport(0, 0, 64, 48);
    GR_D3D_Clear(kRed, 1.0f, 7);
    c.between();
    EXPECT_EQ(Pixel(2, 2), c.at2x2);
    EXPECT_EQ(Pixel(10, 10), c.at10x10);
    EXPECT_EQ(Pixel(40, 40), c.at2x2);
  }
}

// A tool may scissor the whole frame on the context (the benchmarks do); the
// device's own clears, at a present too, keep that scissor.
TEST_F(GLPixelsClears, AScissorAToolSetOutlastsClearsAndPresents) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  GR_D3D_Clear(kRed, 1.0f, 7);
  GR_D3D_EndFrame(true);
  GR_D3D_StartFrame();
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
  EXPECT_EQ(box[2], 1);
  EXPECT_EQ(box[3], 1);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace
