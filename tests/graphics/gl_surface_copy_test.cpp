// A surface of the back buffer's size shown over the whole of it: its quad,
// drawn with blending off and the nearest texel, puts each texel on its own
// pixel, and the device's copy writes the same pixels, inside a scissor a
// tool set too; a surface of another size is left to the quad. A surface
// holding nothing but its whole clear, which the device leaves to its first
// use, copies as the clear made at once would. ctest runs this with the
// back buffer in the window and in a framebuffer of its own.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "graphics/texture.h"

namespace {

constexpr int kWindowWidth = 64, kWindowHeight = 48;

// ARGB, every texel unlike its neighbours, alpha varied too.
uint32_t SurfaceTexel(int x, int y) {
  return uint32_t((x * 37 + y * 11) & 0xFF) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 |
         uint32_t(((x ^ y) * 3) & 0xFF);
}

// The box a tool scissors, in the back buffer framebuffer's rows.
constexpr GLint kBox[4] = {5, 3, 20, 10};

class GLPixelsSurfaceCopy : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device == nullptr) return;
    GLint drawing = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    inWindow = drawing == 0;
  }

  // A surface filled with SurfaceTexel, and its device texture.
  int32_t Surface(int w, int h, GR_Texture* texture) {
    const int32_t id = GR_Surface_Create(w, h, -1);
    *texture = GR_Texture_DeviceHandle(GR_Texture_GetD3D(GR_Surface_GetTexture(id)));
    GR_LockedRect rect;
    EXPECT_TRUE(device->LockRect(*texture, &rect));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(rect.bits + y * rect.pitch)[x] = SurfaceTexel(x, y);
    device->UnlockRect(*texture);
    return id;
  }

  // What the back buffer should hold: the texels inside the box (the
  // window counts its rows from the bottom), the clear's colour outside.
  std::vector<uint32_t> Expected(bool scissor) const {
    const int top = inWindow ? kWindowHeight - kBox[1] - kBox[3] : kBox[1];
    std::vector<uint32_t> frame(kWindowWidth * kWindowHeight);
    for (int y = 0; y < kWindowHeight; ++y)
      for (int x = 0; x < kWindowWidth; ++x) {
        const bool inside = !scissor || (x >= kBox[0] && x < kBox[0] + kBox[2] && y >= top && y < top + kBox[3]);
        frame[size_t(y * kWindowWidth + x)] = inside ? SurfaceTexel(x, y) : EngineOf(kBackground);
      }
    return frame;
  }

  std::vector<uint32_t> Frame() {
    GR_Batch_Flush();
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint32_t> frame(kWindowWidth * kWindowHeight);
    EXPECT_TRUE(device->ReadPixels(0, 0, kWindowWidth, kWindowHeight, frame.data()));
    return frame;
  }

  static void Scissor(bool on) {
    if (!on) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(kBox[0], kBox[1], kBox[2], kBox[3]);
  }

  bool inWindow = false;
};

TEST_F(GLPixelsSurfaceCopy, TheCopyWritesWhatTheQuadDraws) {
  GR_Texture texture = 0;
  const int32_t id = Surface(kWindowWidth, kWindowHeight, &texture);
  for (const bool scissor : {false, true})
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(testing::Message() << "scissor " << scissor << " copy " << copy);
      GR_D3D_Clear(kBackground, 1.0f, 7);
      Scissor(scissor);
      if (copy) {
        EXPECT_TRUE(device->CopyOverBackBuffer(texture));
      } else {
        GR_RenderStates().SetRenderState(GR_RS_BLENDENABLE, 0);
        GR_Surface_DrawStretched(id, 0, 0, kWindowWidth, kWindowHeight, 0xFFFFFF, 1.0f);
      }
      EXPECT_EQ(Frame(), Expected(scissor));
      const char* dir = std::getenv("VESK_KEEP_SCREENSHOT_DIR");
      if (dir != nullptr && scissor && copy)
        SaveScreenshot((std::string(dir) + "/surface_copy_" + (inWindow ? "window" : "own") + ".png").c_str());
    }
  GR_Surface_Free(id, true);
}

TEST_F(GLPixelsSurfaceCopy, OnlyARenderTargetOfTheBackBuffersSizeIsCopied) {
  GR_Texture smaller = 0, plain = device->CreateTexture(kWindowWidth, kWindowHeight, GR_TEXTURE_PLAIN);
  const int32_t id = Surface(kWindowWidth / 2, kWindowHeight / 2, &smaller);
  for (const GR_Texture source : {smaller, plain, GR_BACK_BUFFER}) EXPECT_FALSE(device->CopyOverBackBuffer(source));
  EXPECT_EQ(Frame(), std::vector<uint32_t>(kWindowWidth * kWindowHeight, EngineOf(kBackground)));  // untouched
  device->ReleaseTexture(plain);
  GR_Surface_Free(id, true);
}

// Cleared whole and drawn nothing into, a surface copied over the back
// buffer gives the frame presented and the surface read after it that a
// surface cleared at once gives: over the whole back buffer, inside a
// scissor a tool set after the clear, beside the window's clear held whole
// or in part, frame after frame.
TEST_F(GLPixelsSurfaceCopy, ASurfaceHoldingOnlyItsClearCopiesAsTheClearMadeAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> beforeCopy;  // the window cleared first, as the frame before the copy leaves it
  };
  const Case cases[] = {
      {"the window's clear held, its colour left out", [this] { device->DiscardBackBufferColour(); }},
      {"inside a scissor", [] { Scissor(true); }},
      {"the window's colour held in part",
       [] {
         GR_SetViewport(0, 0, 32, 24);
         GR_D3D_Clear(0xFF0000FFu, 1.0f, 1);
       }},
      {"the window's depth held in part",
       [] {
         GR_SetViewport(8, 8, 16, 16);
         GR_D3D_Clear(0, 1.0f, 6);
       }},
  };
  const uint32_t colours[2] = {0xFF336699u, 0x80C0FFEEu};  // engine colours
  for (const Case& c : cases) {
    std::vector<std::vector<uint32_t>> seen[2];
    for (const bool hold : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (hold ? ", held" : ", at once"));
      GR_GL_SetHoldTargetClears(hold);
      const int32_t id = GR_Surface_Create(kWindowWidth, kWindowHeight, -1);
      const GR_Texture texture = GR_Texture_DeviceHandle(GR_Texture_GetD3D(GR_Surface_GetTexture(id)));
      for (const uint32_t colour : colours) {
        ASSERT_TRUE(GR_Surface_SetTarget(id));
        GR_D3D_Clear(colour, 1.0f, 7);
        ASSERT_TRUE(GR_Surface_ResetTarget());
        GR_Batch_Flush();
        c.beforeCopy();
        EXPECT_TRUE(device->CopyOverBackBuffer(texture));
        glDisable(GL_SCISSOR_TEST);
        GR_SetViewport(0, 0, kWindowWidth, kWindowHeight);
        GR_D3D_EndFrame(true);  // the frame presented: the back buffer keeps it
        GR_D3D_StartFrame();
        GR_SetViewProjection(0, 0, kWindowWidth, kWindowHeight, 0);
        seen[hold].push_back(Frame());
        std::vector<uint32_t> pixels(kWindowWidth * kWindowHeight);
        EXPECT_TRUE(device->ReadTargetPixels(texture, 0, 0, kWindowWidth, kWindowHeight, pixels.data()));
        seen[hold].push_back(pixels);
        GR_D3D_Clear(kBackground, 1.0f, 7);
      }
      GR_Surface_Free(id, true);
      GR_GL_SetHoldTargetClears(true);
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(seen[1], seen[0]);
    ASSERT_EQ(seen[1].size(), 4u);
    for (int k = 0; k < 2; ++k) {
      const uint32_t argb = EngineOf(colours[k]);
      EXPECT_EQ(seen[1][2 * k + 1], std::vector<uint32_t>(kWindowWidth * kWindowHeight, argb)) << "the surface";
      EXPECT_NE(std::count(seen[1][2 * k].begin(), seen[1][2 * k].end(), argb), 0) << "the surface shown";
    }
  }
}

}  // namespace
