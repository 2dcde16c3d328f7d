// Clears of the back buffer on the OpenGL back end wait for the back
// buffer's next use: whatever comes between (a smaller clear, a surface's
// drawing, a present), the pixels are those of the clears made in order.
#include <gtest/gtest.h>

#include <functional>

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
    void (*between)();  // after the window's red clear, before it is read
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

// The depth and stencil of a window clear wait for the first draw that
// tests them, across draws that do not and across presents; a present that
// covers the window leaves the colour out and keeps them.
TEST_F(GLPixelsClears, AWindowDepthClearLandsBeforeTheFirstDrawThatTestsIt) {
  struct Case {
    const char* name;
    std::function<void()> between;  // after the window's near, red clear
    uint32_t colour;                // at (10, 10) after a white draw behind the near depth
  };
  const Case cases[] = {
      {"nothing", [] {}, kRed},
      {"a draw that does not test depth",
       [this] {
         Quad(0, 40, 30, 60, 40);
         GR_Batch_Flush();
       },
       kRed},
      {"a present",
       [] {
         GR_D3D_EndFrame(true);
         GR_D3D_StartFrame();
         GR_SetViewport(0, 0, 64, 48);
       },
       kRed},
      {"a blue target copied over the window",
       [this] {
         const GR_Texture blue = device->CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
         ASSERT_TRUE(device->ClearRenderTarget(blue, 0xFF0000FFu));
         const GR_DeviceRect all{0, 0, 64, 48};
         ASSERT_TRUE(device->StretchRect(blue, all, device->GetBackBuffer(), all, D3DTEXF_POINT));
         device->ReleaseTexture(blue);
       },
       kBlue},
      {"the colour left out for a covering draw",
       [this] {
         device->DiscardBackBufferColour();
         Quad(0, 0, 0, 64, 48, 0, 0xFF0000FFu);  // blue, over everything
         GR_Batch_Flush();
       },
       kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A green frame whose depth is far: it lands before the next clear.
    GR_D3D_Clear(kGreen, 1.0f, 7);
    EXPECT_EQ(Pixel(0, 0), kGreen);
    GR_Batch_Flush();
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFF0000u, 0.0f, 0);  // red, near
    c.between();
    GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
    Quad(0, 0, 0, 64, 48, 0.5f);  // white, behind the near depth: hidden
    GR_Batch_Flush();
    GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
    GR_Batch_Flush();
    EXPECT_EQ(Pixel(10, 10), c.colour);
  }
}

// The colour clear of the back buffer is only left out while the back
// buffer is drawn into: with a surface current, the clear still lands.
TEST_F(GLPixelsClears, LeavingTheColourOutNeedsTheBackBufferCurrent) {
  GR_D3D_Clear(kRed, 1.0f, 7);
  const int32_t id = GR_Surface_Create(16, 16, -1);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(GR_Surface_SetTarget(id));
  GR_Batch_Flush();
  device->DiscardBackBufferColour();
  ASSERT_TRUE(GR_Surface_ResetTarget());
  GR_Surface_Free(id, true);
  EXPECT_EQ(Pixel(10, 10), kRed);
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
