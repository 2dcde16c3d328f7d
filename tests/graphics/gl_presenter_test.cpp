// The OpenGL device driven from the render thread swaps from a thread and
// context of its own. What the window shows, read back from the X server, is
// what the device shows when it presents by itself; the back buffer keeps
// what was presented; resets, shut-downs with a frame still on its way and
// the fall-back to swapping on the render thread keep working. ctest runs
// these under xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "window_pixels.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Whether a thread of this process goes by the presenter's name.
bool PresenterThreadRuns() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "vesk-present") return true;
  }
  return false;
}

// An OpenGL device on a shown window, driven from the render thread or not,
// with the pipeline drawing into it.
struct Screen {
  std::unique_ptr<GraphicsDevice> device;
  SDL_Window* window = nullptr;
  int windowWidth = kWidth, windowHeight = kHeight;

  testing::AssertionResult Open(bool threaded, int windowW = kWidth, int windowH = kHeight, uint32_t samples = 0) {
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "opengl";
    def.width = kWidth;
    def.height = kHeight;
    def.visible = true;
    device = GR_CreateDevice(def);
    if (device == nullptr) return testing::AssertionFailure() << "no OpenGL 3.3 context under the X server";
    window = SDL_GL_GetCurrentWindow();
    windowWidth = windowW;
    windowHeight = windowH;
    SDL_SetWindowSize(window, windowW, windowH);
    if (threaded) device = GR_DriveFromRenderThread(std::move(device));
    if (samples != 0) {
      device->SetMultisampleType(samples);
      if (!device->Reset(kWidth, kHeight) || device->MultisampleType() != samples)
        return testing::AssertionFailure() << "no multisampled back buffer";
    }
    GR_Graphics_Init(device.get());
    return testing::AssertionSuccess();
  }
  ~Screen() {
    if (device == nullptr) return;
    GR_Surface_FreeAll();
    GR_Graphics_Init(nullptr);
    device.reset();
  }
  void StartFrame() {
    GR_SetViewport(0, 0, kWidth, kHeight);
    GR_State_ApplyDefaults();
    GR_SetTextureInterpolation(false);
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, kWidth, kHeight, 0);
  }
  // Ends the frame, presents it and waits until it is on the window.
  std::vector<uint32_t> Present() {
    GR_D3D_EndFrame(true);
    device->Finish();
    return WindowPixels(window, windowWidth, windowHeight);
  }
};

// A surface standing for the application surface: red, with a green and a
// blue block.
int32_t PaintedSurface() {
  const int32_t id = GR_Surface_Create(kWidth, kHeight, -1);
  GR_Surface_SetTarget(id);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 7);
  Fill(4, 3, 20, 17, 0xFF00FF00u);
  Fill(30, 20, 61, 45, 0xFF0000FFu);
  GR_Surface_ResetTarget();
  return id;
}

// A 16 x 16 texture of a pattern of its own.
GR_Texture PatternTexture(uint32_t seed) {
  GraphicsDevice* device = GR_D3D_Device();
  const GR_Texture texture = device->CreateTexture(16, 16, GR_TEXTURE_PLAIN);
  GR_LockedRect rect;
  if (!device->LockRect(texture, &rect)) return texture;
  for (uint32_t j = 0; j < 16; ++j)
    for (uint32_t i = 0; i < 16; ++i)
      reinterpret_cast<uint32_t*>(rect.bits + j * uint32_t(rect.pitch))[i] =
          0xFF000000u | ((i + seed) * 15 & 0xFF) << 16 | (j * 15) << 8 | ((i ^ j) * 15);
  device->UnlockRect(texture);
  return texture;
}

// The texture drawn unturned, a square of `side` units, at each place.
template <size_t N>
void DrawSprites(GR_Texture texture, const float (&places)[N][2], float side = 16) {
  auto* v =
      static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, int32_t(N * 4)));
  for (const auto& p : places) {
    const float xs[4] = {p[0], p[0] + side, p[0] + side, p[0]}, ys[4] = {p[1], p[1], p[1] + side, p[1] + side};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) *v++ = {xs[k], ys[k], 0, 0xFFFFFFFFu, us[k], vs[k]};
  }
  GR_Batch_Flush();
}

// Plain sprites: texels drawn a texel to a unit, unturned, at whole and
// fractional places.
void PlainSprites() {
  const GR_Texture texture = PatternTexture(0);
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_RING);
  const float places[][2] = {{4, 4}, {30.5f, 6.25f}, {12.25f, 26.75f}, {44, 30}};
  DrawSprites(texture, places);
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
}

struct FrameCase {
  const char* name;
  int windowWidth, windowHeight;
  uint32_t samples;
  std::function<void()> draw;
};

const FrameCase kFrames[] = {
    {"the application surface covering the window", kWidth, kHeight, 0,
     [] {
       const int32_t surface = PaintedSurface();
       GR_D3D_Clear(0xFF000000u, 1.0f, 7);
       GR_Surface_Draw(surface, 0, 0);
     }},
    {"the application surface letterboxed in a larger window", 100, 60, 0,
     [] {
       const int32_t surface = PaintedSurface();
       GR_D3D_Clear(0xFF000000u, 1.0f, 7);
       GR_Surface_DrawStretched(surface, 8, 4, 48, 40, 0xFFFFFF, 1.0f);
     }},
    {"GUI drawing over the application surface", kWidth, kHeight, 0,
     [] {
       const int32_t surface = PaintedSurface();
       GR_Surface_Draw(surface, 0, 0);
       Fill(2, 30, 26, 40, 0xFFFFFF00u);
       Fill(40, 2, 44, 46, 0x80FF00FFu);
     }},
    {"drawing straight into the back buffer", kWidth, kHeight, 0,
     [] {
       GR_D3D_Clear(kBackground, 1.0f, 7);
       Fill(1, 1, 63, 10, 0xFF00FFFFu);
       Fill(10, 20, 30, 47, 0xFFFF8000u);
     }},
    {"plain sprites into the back buffer", kWidth, kHeight, 0,
     [] {
       GR_D3D_Clear(kBackground, 1.0f, 7);
       PlainSprites();
     }},
    {"a multisampled back buffer", kWidth, kHeight, 4,
     [] {
       GR_D3D_Clear(kBackground, 1.0f, 7);
       Fill(5, 5, 40, 30, 0xFF00FF00u);
     }},
};

// The window's top-left and bottom-right pixels.
void ExpectCorners(const std::vector<uint32_t>& shown, int w, int h, uint32_t topLeft, uint32_t bottomRight) {
  ASSERT_EQ(shown.size(), size_t(w) * size_t(h)) << "the window unread";
  EXPECT_EQ(shown.front(), topLeft);
  EXPECT_EQ(shown.back(), bottomRight);
}

#define OPEN_OR_SKIP(screen, ...)                                       \
  do {                                                                  \
    REQUIRE_VIDEO_OR_SKIP();                                            \
    const testing::AssertionResult opened = (screen).Open(__VA_ARGS__); \
    if (!opened) {                                                      \
      if (testing_support::VideoRequired()) FAIL() << opened.message(); \
      GTEST_SKIP() << opened.message();                                 \
    }                                                                   \
  } while (0)

TEST(GLPresenter, TheWindowShowsWhatTheDevicePresentingItselfShows) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> shown[2];
    for (const bool threaded : {false, true}) {
      Screen screen;
      OPEN_OR_SKIP(screen, threaded, c.windowWidth, c.windowHeight, c.samples);
      EXPECT_EQ(PresenterThreadRuns(), threaded);
      // The second frame: the window system takes a frame to follow a new
      // window size.
      for (int frame = 0; frame < 2; ++frame) {
        screen.StartFrame();
        c.draw();
        shown[threaded] = screen.Present();
        GR_Surface_FreeAll();
      }
      ASSERT_EQ(shown[threaded].size(), size_t(c.windowWidth) * size_t(c.windowHeight)) << "the window unread";
    }
    int differ = 0, first = -1;
    for (size_t i = 0; i < shown[0].size(); ++i)
      if (shown[0][i] != shown[1][i] && differ++ == 0) first = int(i);
    EXPECT_EQ(differ, 0) << "first at " << first % c.windowWidth << "," << first / c.windowWidth << ": 0x" << std::hex
                         << shown[1][size_t(first)] << " against 0x" << shown[0][size_t(first)];
  }
}

// Each frame draws a block and nothing else: the window shows every block so
// far; a read of the back buffer sees them too.
TEST(GLPresenter, TheBackBufferKeepsWhatWasPresented) {
  Screen screen;
  OPEN_OR_SKIP(screen, true);
  ASSERT_TRUE(PresenterThreadRuns());
  struct Block {
    int x0, y0, x1, y1;
    uint32_t argb;
  };
  const Block blocks[] = {{0, 0, kWidth, kHeight, 0xFF102030u},  // the whole back buffer, by a draw
                          {2, 2, 12, 12, 0xFFFF0000u},
                          {20, 2, 30, 12, 0xFF00FF00u},
                          {40, 2, 50, 12, 0xFF0000FFu},
                          {2, 30, 12, 40, 0xFFFFFF00u}};
  for (size_t frame = 0; frame < std::size(blocks); ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    screen.StartFrame();
    const Block& b = blocks[frame];
    Fill(float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.argb);
    const std::vector<uint32_t> shown = screen.Present();
    ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
    for (size_t k = 0; k <= frame; ++k) {
      const Block& d = blocks[k];
      const int x = d.x0 + 1, y = d.y0 + 1;
      EXPECT_EQ(shown[size_t(y * kWidth + x)], d.argb & 0xFFFFFFu) << "block " << k << " at " << x << "," << y;
    }
  }
  // A frame that draws nothing reads and shows all of them.
  screen.StartFrame();
  GR_Batch_Flush();
  EXPECT_EQ(GR_Screen_GetPixel(3, 3), EngineOf(blocks[1].argb));
  EXPECT_EQ(GR_Screen_GetPixel(41, 3), EngineOf(blocks[3].argb));
  const std::vector<uint32_t> shown = screen.Present();
  ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
  EXPECT_EQ(shown[size_t(3 * kWidth + 21)], blocks[2].argb & 0xFFFFFFu);
  EXPECT_EQ(shown[size_t(31 * kWidth + 3)], blocks[4].argb & 0xFFFFFFu);
  EXPECT_EQ(shown[size_t(45 * kWidth + 60)], blocks[0].argb & 0xFFFFFFu);
}

// A reset to another size between frames, then a frame left on its way to
// the window when the device goes: it ends at once, nothing leaks.
TEST(GLPresenter, ResetsBetweenFramesAndShutsDownWithAFrameOnItsWay) {
  Screen screen;
  OPEN_OR_SKIP(screen, true);
  screen.StartFrame();
  Fill(0, 0, kWidth, kHeight, 0xFF0000FFu);
  ASSERT_EQ(screen.Present().at(0), 0x0000FFu);
  constexpr int kWider = 80, kTaller = 60;
  ASSERT_TRUE(screen.device->Reset(kWider, kTaller));
  int32_t w = 0, h = 0;
  screen.device->GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, kWider);
  EXPECT_EQ(h, kTaller);
  screen.windowWidth = kWider;
  screen.windowHeight = kTaller;
  // The second frame: the window system takes a frame to follow the size.
  for (int frame = 0; frame < 2; ++frame) {
    GR_SetViewport(0, 0, kWider, kTaller);
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, kWider, kTaller, 0);
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
    Fill(70, 50, 80, 60, 0xFFFF0000u);
    const std::vector<uint32_t> shown = screen.Present();
    if (frame == 1) ExpectCorners(shown, kWider, kTaller, 0x00FF00u, 0xFF0000u);
  }
  GR_D3D_StartFrame();
  Fill(0, 0, 10, 10, 0xFFFFFFFFu);
  GR_D3D_EndFrame(true);  // and the device goes with the frame handed over
}

// Frame after frame, sprites of many textures drawn into many surfaces and
// the surfaces into the window, presented without waiting: the render
// thread draws the next frames while the presenter swaps. Freed memory is
// filled with a pattern, so that a read of what the driver has freed or
// reused meanwhile faults here rather than some frames later.
TEST(GLPresenter, SwapsWhileTheRenderThreadDrawsTheNextFrames) {
  Screen screen;
  OPEN_OR_SKIP(screen, true);
  ASSERT_TRUE(PresenterThreadRuns());
  mallopt(M_PERTURB, 0xA5);
  constexpr int kTextures = 40, kSurfaces = 12, kFrames = 600, kSide = 16;
  std::vector<GR_Texture> textures;
  for (int t = 0; t < kTextures; ++t) textures.push_back(PatternTexture(uint32_t(t)));
  int32_t surfaces[kSurfaces];
  for (int32_t& s : surfaces) s = GR_Surface_Create(kSide, kSide, -1);
  const float places[][2] = {{0, 0}, {8, 8}};
  for (int frame = 0; frame < kFrames; ++frame) {
    screen.StartFrame();
    for (const int32_t s : surfaces) {
      GR_Surface_SetTarget(s);
      for (const GR_Texture t : textures) DrawSprites(t, places, 8);
      GR_Surface_ResetTarget();
    }
    GR_D3D_Clear(kBackground, 1.0f, 7);
    for (const int32_t s : surfaces) GR_Surface_Draw(s, 0, 0);
    Fill(0, 0, 8, 8, 0xFFFF0000u);
    GR_D3D_EndFrame(true);
  }
  mallopt(M_PERTURB, 0);
  screen.StartFrame();
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
  Fill(0, 0, 8, 8, 0xFFFF0000u);
  ExpectCorners(screen.Present(), kWidth, kHeight, 0xFF0000u, 0x00FF00u);
  for (const GR_Texture t : textures) screen.device->ReleaseTexture(t);
}

TEST(GLPresenter, FallsBackToSwappingOnTheRenderThread) {
  REQUIRE_VIDEO_OR_SKIP();
  Screen screen;
  setenv("VESK_PRESENT_THREAD", "off", 1);
  testing::internal::CaptureStderr();
  const testing::AssertionResult opened = screen.Open(true);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("VESK_PRESENT_THREAD");
  if (!opened) {
    if (testing_support::VideoRequired()) FAIL() << opened.message();
    GTEST_SKIP() << opened.message();
  }
  EXPECT_FALSE(PresenterThreadRuns());
  EXPECT_NE(said.find("presenting from the render thread (turned off by $VESK_PRESENT_THREAD)"), std::string::npos)
      << said;
  screen.StartFrame();
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
  Fill(0, 0, 8, 8, 0xFFFF0000u);
  ExpectCorners(screen.Present(), kWidth, kHeight, 0xFF0000u, 0x00FF00u);
}

}  // namespace
