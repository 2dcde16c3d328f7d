// The back buffer drawn straight into the window (its rows bottom first) and
// drawn into a framebuffer of its own (rows top first, copied to the window
// at each present) must hold the same pixels: one frame with a viewport away
// from the origin, a scissored clear, culling, a game shader reading
// gl_FragCoord, copies in and out of the back buffer and its top row marked,
// drawn both ways and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "graphics/pipeline/shader.h"
#include "graphics/texture.h"
#include "shader_chunk.h"

namespace {

const char* kVertex = R"(
attribute vec3 in_Position;
attribute vec4 in_Colour;
varying vec4 v_colour;
uniform mat4 kd_Matrices[5];
void main() {
  gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0);
  v_colour = in_Colour;
})";
// Red and green from the pixel's column and row, blue from how the row
// changes down the screen (1: rows counted top first).
const char* kRowsFragment = R"(
varying vec4 v_colour;
void main() {
  gl_FragColor = vec4(gl_FragCoord.x / 64.0, gl_FragCoord.y / 48.0, dFdy(gl_FragCoord.y) * 0.5, 1.0);
})";

enum class Home { Window, Own, LeftMidFrame };

class GLPixelsBackBuffer : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device != nullptr) shaders.emplace(std::vector<ShaderChunkBuilder::Entry>{{"sh_rows", kVertex, kRowsFragment}});
  }
  void TearDown() override {
    shaders.reset();
    GLPixels::TearDown();
  }

  // Ends the open frame with the window sized so that the next frame's back
  // buffer goes where asked; true when it went there.
  bool NextFrameIn(Home home) {
    GR_D3D_EndFrame(true);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), home == Home::Own ? 65 : 64, 48);
    device->Present();  // where the device chooses
    GR_D3D_StartFrame();
    GR_SetViewport(0, 0, 64, 48);
    GR_SetViewProjection(0, 0, 64, 48, 0);
    return InWindow() == (home != Home::Own);
  }
  static bool InWindow() {
    GLint drawing = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    return drawing == 0;
  }

  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb) {
    auto* v = static_cast<GR_VertexTextured*>(
        GR_Batch_Alloc(D3DPT_TRIANGLELIST, GR_Texture_WhiteDevice(), GR_VERTEX_TEXTURED, 3));
    const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int i = 0; i < 3; ++i) v[i] = {xs[i], ys[i], 0, argb, 0, 0};
  }

  // The frame, read back whole (rows top first).
  std::vector<uint32_t> DrawFrame(Home home) {
    GR_D3D_Clear(kBackground, 1.0f, 7);
    // The top row, marked.
    Quad(GR_Texture_WhiteDevice(), 0, 0, 64, 1, 0, 0xFFFFFF00u);
    // A viewport away from the origin: a quad at its corner, and a clear
    // that fills only another viewport.
    GR_SetViewport(16, 8, 32, 24);
    GR_SetViewProjection(0, 0, 32, 24, 0);
    Quad(GR_Texture_WhiteDevice(), 0, 0, 8, 4, 0, 0xFFFF0000u);
    GR_SetViewport(40, 30, 8, 6);
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 1);
    GR_SetViewport(0, 0, 64, 48);
    GR_SetViewProjection(0, 0, 64, 48, 0);
    if (home == Home::LeftMidFrame) {
      // A depth-stencil surface of another on the back buffer: the window's
      // framebuffer cannot take it, so the frame moves on without it.
      GR_Batch_Flush();
      surface = device->CreateDepthStencilSurface(64, 48);
      EXPECT_TRUE(device->SetDepthStencilSurface(surface));
      EXPECT_FALSE(InWindow());
    }
    // Culling counter-clockwise faces: of two triangles wound both ways only
    // the clockwise one (on the screen, y down) is drawn.
    GR_SetCulling(true);
    Triangle(2, 4, 12, 4, 2, 14, 0xFF0000FFu);    // clockwise
    Triangle(20, 4, 20, 14, 30, 4, 0xFFFF00FFu);  // counter-clockwise
    GR_Batch_Flush();
    GR_SetCulling(false);
    // The game shader over the bottom left.
    Shader_Select(Shader_Get(0));
    Shader_Apply();
    Quad(GR_Texture_WhiteDevice(), 0, 36, 32, 48);
    GR_Batch_Flush();
    Shader_Select(nullptr);
    Shader_Apply();
    // Copies: a render target of two colours into the back buffer, and a
    // piece of the back buffer out into another target.
    const GR_Texture halves = device->CreateTexture(8, 4, GR_TEXTURE_RENDERTARGET);
    const GR_Texture copy = device->CreateTexture(8, 4, GR_TEXTURE_RENDERTARGET);
    EXPECT_TRUE(device->SetRenderTarget(halves));
    device->Clear(D3DCLEAR_TARGET, 0xFF808000u, 1.0f, 0);
    device->SetViewport(GR_Viewport{0, 2, 8, 2, 0.0f, 1.0f});
    device->Clear(D3DCLEAR_TARGET, 0xFF008080u, 1.0f, 0);
    EXPECT_TRUE(device->SetRenderTarget(0));
    if (home == Home::LeftMidFrame) {
      EXPECT_TRUE(device->SetDepthStencilSurface(surface));
    }
    EXPECT_TRUE(device->CopyRect(halves, 0, 0, 0, 50, 10, 8, 4));
    EXPECT_TRUE(device->StretchRect(0, GR_DeviceRect{0, 0, 8, 4}, copy, GR_DeviceRect{0, 0, 8, 4}, D3DTEXF_POINT));
    std::vector<uint32_t> frame(64 * 48), copied(8 * 4);
    EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, frame.data()));
    EXPECT_TRUE(device->ReadTexture(copy, copied.data()));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(copied[size_t(y * 8 + x)], frame[size_t(y * 64 + x)]) << x << "," << y;
    device->ReleaseTexture(halves);
    device->ReleaseTexture(copy);
    GR_SetViewport(0, 0, 64, 48);
    if (const char* dir = std::getenv("VESK_KEEP_SCREENSHOT_DIR")) {
      const char* names[] = {"window", "own", "left"};
      SaveScreenshot((std::string(dir) + "/back_buffer_" + names[int(home)] + ".png").c_str());
    }
    if (surface != 0) {
      EXPECT_TRUE(device->SetRenderTarget(0));  // its own depth-stencil back
      device->ReleaseDepthStencilSurface(surface);
      surface = 0;
    }
    return frame;
  }

  std::optional<LoadedShaders> shaders;
  GR_DepthStencil surface = 0;
};

// ARGB of a frame's pixel.
uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y * 64 + x)]; }

TEST_F(GLPixelsBackBuffer, TheWindowAndAFramebufferOfItsOwnHoldTheSameFrame) {
  if (device == nullptr) return;
  ASSERT_TRUE(NextFrameIn(Home::Window));
  const std::vector<uint32_t> window = DrawFrame(Home::Window);
  ASSERT_TRUE(NextFrameIn(Home::Own));
  const std::vector<uint32_t> own = DrawFrame(Home::Own);
  ASSERT_TRUE(NextFrameIn(Home::LeftMidFrame));
  const std::vector<uint32_t> left = DrawFrame(Home::LeftMidFrame);

  const uint32_t back = 0xFF604020u;  // kBackground as ARGB
  // The top row first; the viewport's quad at its corner; the scissored clear.
  EXPECT_EQ(At(own, 5, 0), 0xFFFFFF00u);
  EXPECT_EQ(At(own, 5, 1), back);
  EXPECT_EQ(At(own, 16, 8), 0xFFFF0000u);
  EXPECT_EQ(At(own, 23, 11), 0xFFFF0000u);
  EXPECT_EQ(At(own, 15, 8), back);
  EXPECT_EQ(At(own, 16, 12), back);
  EXPECT_EQ(At(own, 40, 30), 0xFF00FF00u);
  EXPECT_EQ(At(own, 47, 35), 0xFF00FF00u);
  EXPECT_EQ(At(own, 39, 30), back);
  EXPECT_EQ(At(own, 40, 36), back);
  // The clockwise triangle drawn, the other culled.
  EXPECT_EQ(At(own, 4, 6), 0xFF0000FFu);
  EXPECT_EQ(At(own, 22, 6), back);
  // gl_FragCoord counts rows from the top, and grows down the screen.
  for (const auto& [x, y] : {std::pair{0, 36}, {31, 47}, {10, 40}}) {
    const uint32_t p = At(own, x, y);
    EXPECT_NEAR(int((p >> 16) & 0xFF), (x + 0.5) / 64 * 255, 1.5) << x << "," << y;
    EXPECT_NEAR(int((p >> 8) & 0xFF), (y + 0.5) / 48 * 255, 1.5) << x << "," << y;
    EXPECT_NEAR(int(p & 0xFF), 128, 1.5) << x << "," << y;
  }
  // The render target's two halves, copied in.
  EXPECT_EQ(At(own, 50, 10), 0xFF808000u);
  EXPECT_EQ(At(own, 57, 13), 0xFF008080u);
  // The same frame every way.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(At(window, x, y), At(own, x, y)) << "window " << x << "," << y;
      ASSERT_EQ(At(left, x, y), At(own, x, y)) << "left mid-frame " << x << "," << y;
    }
  // And the window is where the next frame goes again.
  EXPECT_TRUE(NextFrameIn(Home::Window));
}

// A reset to the size the window's buffers already have (since the context
// was made current, or since the last swap) draws the next frame straight
// into the window, with no window-sized buffers of its own made for that
// frame, and it is the same frame; a reset to another size draws into its
// own buffers until the window's have followed at a swap.
TEST_F(GLPixelsBackBuffer, AResetToTheWindowsOwnSizeDrawsInTheWindowAtOnce) {
  if (device == nullptr) return;
  ASSERT_TRUE(NextFrameIn(Home::Window));
  const std::vector<uint32_t> before = DrawFrame(Home::Window);
  struct Case {
    Home swappedIn;  // the window 64 wide, or 65 (Own)
    int32_t width;   // of the reset
    bool inWindow;
  };
  const Case cases[] = {{Home::Window, 64, true}, {Home::Own, 65, true}, {Home::Window, 65, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.swappedIn)) + " " + std::to_string(c.width));
    ASSERT_TRUE(NextFrameIn(c.swappedIn));
    GR_D3D_EndFrame(true);
    ASSERT_TRUE(device->Reset(c.width, 48));
    GR_D3D_StartFrame();
    GR_SetViewport(0, 0, 64, 48);
    GR_SetViewProjection(0, 0, 64, 48, 0);
    EXPECT_EQ(InWindow(), c.inWindow);
    EXPECT_EQ(DrawFrame(Home::Window), before);
    GR_D3D_EndFrame(true);
    ASSERT_TRUE(device->Reset(64, 48));
    GR_D3D_StartFrame();
  }
  EXPECT_TRUE(NextFrameIn(Home::Window));
}

// The back buffer's own framebuffer has buffers of the frame's size only
// while the frame goes there: while it lives in the window they shrink to a
// pixel, and they are whole again once the frame moves out, mid-frame too.
TEST_F(GLPixelsBackBuffer, ItsOwnBuffersAreWholeOnlyWhileTheFrameIsThere) {
  if (device == nullptr) return;
  ASSERT_TRUE(NextFrameIn(Home::Own));
  GLint own = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &own);
  ASSERT_NE(own, 0);
  // The widths of that framebuffer's colour and depth buffers, the bindings
  // left as they were.
  const auto widths = [&] {
    GLint read = 0, texture = 0, renderbuffer = 0, boundTexture = 0, boundRenderbuffer = 0;
    GLint colour = 0, depth = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(own));
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &renderbuffer);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &depth);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(boundRenderbuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return std::pair{colour, depth};
  };
  EXPECT_EQ(widths(), (std::pair{64, 64}));
  const std::vector<uint32_t> own0 = DrawFrame(Home::Own);
  ASSERT_TRUE(NextFrameIn(Home::Window));
  EXPECT_EQ(widths(), (std::pair{1, 1}));
  const std::vector<uint32_t> window = DrawFrame(Home::Window);
  // Moved out mid-frame, the frame drawn so far comes along.
  ASSERT_TRUE(NextFrameIn(Home::Window));
  EXPECT_EQ(widths(), (std::pair{1, 1}));
  const std::vector<uint32_t> left = DrawFrame(Home::LeftMidFrame);
  EXPECT_EQ(widths(), (std::pair{64, 64}));  // its own depth-stencil buffer back on it
  EXPECT_EQ(left, own0);
  EXPECT_EQ(window, own0);
  ASSERT_TRUE(NextFrameIn(Home::Window));
  EXPECT_EQ(widths(), (std::pair{1, 1}));
}

}  // namespace
