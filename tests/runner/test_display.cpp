// The display set-up on the recording device and the dummy window: letterbox,
// the present, window events reaching the runner, resizes.
#include "runner/display.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/device_recording.h"
#include "graphics/frame.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"
#include "world/world_state.h"

namespace {

TEST(DisplayLetterbox, KeepsTheSurfaceShapeCentred) {
  struct Case {
    int32_t sw, sh, w, h;
    bool keep;
    LetterboxRect want;
  } cases[] = {
      {640, 480, 1000, 600, true, {100, 0, 900, 600}},
      {640, 480, 800, 800, true, {0, 100, 800, 700}},
      {800, 600, 1000, 600, true, {100, 0, 900, 600}},
      {800, 600, 800, 600, true, {0, 0, 800, 600}},
      {800, 600, 1000, 600, false, {0, 0, 1000, 600}},
      {0, 0, 1000, 600, true, {0, 0, 1000, 600}},  // no surface yet
  };
  for (const Case& c : cases) {
    const LetterboxRect r = Display_Letterbox(c.sw, c.sh, c.w, c.h, c.keep);
    EXPECT_EQ(r.left, c.want.left) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
    EXPECT_EQ(r.top, c.want.top) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
    EXPECT_EQ(r.right, c.want.right) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.sw << "x" << c.sh << " in " << c.w << "x" << c.h;
  }
}

// A headless display: the recording device, and the dummy window when asked.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runner_Config() = RunnerConfig{};
    Runner_State() = RunnerState{};
    Runner_Options().headless = true;
    GameHeader& header = Runner_Config().header;
    header.windowWidth = 800;
    header.windowHeight = 600;
    header.flags = header_flags::kKeepAspect | header_flags::kVsync | header_flags::kSizeable;
    Runner_Config().options.windowColour = 0x204060;  // blue 0x20, green 0x40, red 0x60
    // What the runner's wiring binds at start-up.
    Window_SetHooks(&Display_WindowHooks());
  }
  void TearDown() override {
    Runner_ShutdownDisplay();
    unsetenv("VESK_WINDOW");
    Runner_Options().headless = false;
  }
  GR_RecordingDevice* Device() { return static_cast<GR_RecordingDevice*>(GR_D3D_Device()); }
  uint32_t Pixel(int32_t x, int32_t y) { return GR_Screen_GetPixel(x, y); }
};

TEST_F(DisplayTest, HeadlessInitMakesTheRecordingDeviceAtTheHeaderSize) {
  ASSERT_TRUE(Runner_InitGraphics());
  ASSERT_NE(Device(), nullptr);
  EXPECT_STREQ(Device()->Name(), "recording");
  int32_t w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(Device()->swapInterval, 1);  // vertical sync from the header
  EXPECT_EQ(GR_GetViewport().width, 800);
  EXPECT_EQ(GR_GetViewport().height, 600);
  EXPECT_TRUE(Display_State().keepAspect);
}

TEST_F(DisplayTest, WithoutVsyncFramesGoOutAtOnce) {
  Runner_Config().header.flags = 0;
  ASSERT_TRUE(Runner_InitGraphics());
  EXPECT_EQ(Device()->swapInterval, 0);
}

TEST_F(DisplayTest, ADesktopRunWithoutAWindowHasNoDevice) {
  Runner_Options().headless = false;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Runner_InitGraphics());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("mainwindow"), std::string::npos);
  EXPECT_EQ(GR_D3D_Device(), nullptr);
}

TEST_F(DisplayTest, PresentClearsToTheColourAndLetterboxesAResizedWindow) {
  ASSERT_TRUE(Runner_InitGraphics());
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(Pixel(0, 0), 0xFF204060u);
  EXPECT_EQ(Pixel(799, 599), 0xFF204060u);

  // The same 800 x 600 view in a 1000 x 600 window: bars at both sides.
  ASSERT_TRUE(Display_Reset(1000, 600));
  int32_t left, top, right, bottom;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 100);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, 900);
  EXPECT_EQ(bottom, 600);
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(Pixel(99, 300), 0xFF000000u);
  EXPECT_EQ(Pixel(100, 300), 0xFF204060u);
  EXPECT_EQ(Pixel(899, 300), 0xFF204060u);
  EXPECT_EQ(Pixel(900, 300), 0xFF000000u);
  EXPECT_EQ(GR_GetViewport().width, 1000);  // the full view is back for the next frame

  // Window points map into the surface through the letterbox.
  struct Point {
    int32_t wx, wy, px, py;
  } points[] = {{100, 0, 0, 0}, {500, 300, 400, 300}, {899, 599, 799, 599}, {50, 10, -50, 10}};
  for (const Point& p : points) {
    int32_t px = 0, py = 0;
    Display_WindowToSurface(p.wx, p.wy, &px, &py);
    EXPECT_EQ(px, p.px) << p.wx;
    EXPECT_EQ(py, p.py) << p.wy;
  }
}

TEST_F(DisplayTest, WindowEventsReachTheRunner) {
  setenv("VESK_WINDOW", "dummy", 1);
  ASSERT_TRUE(Runner_CreateWindow());
  ASSERT_TRUE(Runner_InitGraphics());

  // A resize is applied to the back buffer ten frames later.
  WindowEvent resized;
  resized.kind = WindowEventKind::Resized;
  resized.x = 1000;
  resized.y = 600;
  Window_Dummy_Push(resized);
  Runner_ProcessMessages();
  int32_t w = 0, h = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    GR_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 800) << "frame " << frame;
    ASSERT_TRUE(Runner_PresentFrame());
  }
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(Pixel(950, 300), 0xFF000000u);
  EXPECT_EQ(Pixel(500, 300), 0xFF204060u);

  // Alt+F4 in a switched-to game ends the run; the close button quits.
  Runner_State().launchedBySwitch = true;
  WindowEvent altF4;
  altF4.kind = WindowEventKind::KeyDown;
  altF4.key = 0x73;
  altF4.alt = true;
  Window_Dummy_Push(altF4);
  Runner_ProcessMessages();
  EXPECT_EQ(World_PendingRoom(), PENDING_END_GAME);
  EXPECT_FALSE(Runner_State().quitReceived);
  Window_Dummy_Push(WindowEvent{});  // Close
  Runner_ProcessMessages();
  EXPECT_TRUE(Runner_State().quitReceived);
}

TEST_F(DisplayTest, ShutdownReleasesEverythingAndMayRunTwice) {
  setenv("VESK_WINDOW", "dummy", 1);
  ASSERT_TRUE(Runner_CreateWindow());
  ASSERT_TRUE(Runner_InitGraphics());
  Runner_ShutdownDisplay();
  EXPECT_EQ(GR_D3D_Device(), nullptr);
  EXPECT_FALSE(Window_Exists());
  EXPECT_FALSE(Runner_PresentFrame());
  Runner_ShutdownDisplay();
}

}  // namespace
