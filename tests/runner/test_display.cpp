// The display set-up on the recording device and the dummy window: letterbox,
// the present, window events reaching the runner, resizes.
#include "runner/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "input/view_mouse.h"
#include "platform/window.h"
#include "runner/builtins_display.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"
#include "runner/splash.h"
#include "support/builtin_call.h"
#include "support/python_png.h"
#include "support/scratch_dir.h"
#include "world/room.h"

namespace {

TEST(DisplayLetterbox, KeepsTheSurfaceShapeCentred) {
  struct Case {
    int32_t sw, sh, w, h;
    bool keep;
    LetterboxRect want;
  } cases[] = {
      {640, 480, 1000, 600, true, {100, 0, 900, 600}}, {640, 480, 800, 800, true, {0, 100, 800, 700}},
      {800, 600, 1000, 600, true, {100, 0, 900, 600}}, {800, 600, 800, 600, true, {0, 0, 800, 600}},
      {800, 600, 1000, 600, false, {0, 0, 1000, 600}}, {0, 0, 1000, 600, true, {0, 0, 1000, 600}},  // no surface yet
      {100, 100, 800, 400, true, {200, 0, 600, 400}},  // the splash: bars of a quarter each side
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
    Display_SetWindowColour(0x204060);  // blue 0x20, green 0x40, red 0x60
    // What the runner's wiring binds at start-up.
    Window_Hooks() = Display_WindowHooks();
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
  EXPECT_TRUE(GR_Display().keepAspect);
}

// A reset of the device (a window resize) keeps the header's interpolation
// setting, either way.
TEST_F(DisplayTest, AResetKeepsTheInterpolationSetting) {
  for (bool interpolate : {false, true}) {
    Runner_Config().header.flags = interpolate ? header_flags::kInterpolate : 0;
    ASSERT_TRUE(Runner_InitGraphics());
    EXPECT_EQ(GR_GetTextureInterpolation(), interpolate);
    ASSERT_TRUE(Display_Reset(1000, 600));
    EXPECT_EQ(GR_GetTextureInterpolation(), interpolate);
    EXPECT_EQ(Device()->samplerStates[0][D3DSAMP_MAGFILTER], interpolate ? D3DTEXF_LINEAR : D3DTEXF_POINT);
    Runner_ShutdownDisplay();
  }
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

  // The same 800 x 600 application surface in a 1000 x 600 window: bars at
  // both sides, in the window's colour too.
  ASSERT_TRUE(Display_Reset(1000, 600));
  int32_t left, top, right, bottom;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 100);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, 900);
  EXPECT_EQ(bottom, 600);
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(Pixel(99, 300), 0xFF204060u);
  EXPECT_EQ(Pixel(900, 300), 0xFF204060u);
  EXPECT_EQ(GR_GetViewport().width, 1000);  // the full view is back for the next frame

  // Window points map into the surface through the letterbox.
  struct Point {
    int32_t wx, wy, px, py;
  } points[] = {{100, 0, 0, 0}, {500, 300, 400, 300}, {899, 599, 799, 599}, {50, 10, -50, 10}};
  for (const Point& p : points) {
    int32_t px = 0, py = 0;
    IO_WindowToPorts(p.wx, p.wy, &px, &py);
    EXPECT_EQ(px, p.px) << p.wx;
    EXPECT_EQ(py, p.py) << p.wy;
  }
  // With the surface off, the window itself is the drawing area.
  GR_AppSurface().enabled = false;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1000);
  int32_t px = 0, py = 0;
  IO_WindowToPorts(950, 10, &px, &py);
  EXPECT_EQ(px, 950);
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
  EXPECT_EQ(Pixel(950, 300), 0xFF204060u);  // the bars are the window's colour too
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 100);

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

// The display's modes as the dummy window offers them; the desktop is in
// the first.
class DisplayModes : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    setenv("VESK_WINDOW", "dummy", 1);
    Window_Dummy_SetScreen(1920, 1080, 0);
    Window_Dummy_SetDisplayModes({{1920, 1080, 60, 32}, {1280, 720, 60, 32}, {1280, 720, 75, 16}, {800, 600, 60, 24}});
    ASSERT_TRUE(Runner_CreateWindow());
    ASSERT_TRUE(Runner_InitGraphics());
    InitDisplayFunctions();
  }
  void TearDown() override {
    Builtin_Free();
    Window_Dummy_SetDisplayModes({});
    DisplayTest::TearDown();
  }
};

TEST_F(DisplayModes, ModesAreTestedAgainstTheOfferedOnesAndTakenByFullScreen) {
  struct Case {
    int32_t w, h, hz, bits;
    bool offered;
  } cases[] = {
      {1280, 720, 0, 0, true},    {1280, 720, 75, 32, false}, {1280, 720, 75, 16, true},
      {800, 600, 0, 0, false},  // only a 24-bit mode: not offered
      {0, 0, 0, 0, true},       // nothing asked for
      {1920, 1080, 60, 32, true}, {0, 0, 75, 0, true},        {1024, 768, -1, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Display_TestMode(c.w, c.h, c.hz, c.bits), c.offered) << c.w << "x" << c.h << "@" << c.hz;
    EXPECT_EQ(Display_SetMode(c.w, c.h, c.hz, c.bits), c.offered) << c.w << "x" << c.h << "@" << c.hz;
  }
  EXPECT_EQ(CallBuiltinReal("display_test_all", std::vector<double>{1280.0, 720.0, 75.0, 16.0}), 1);
  EXPECT_EQ(CallBuiltinReal("display_test_all", std::vector<double>{640.0, 480.0, 0.0, 0.0}), 0);
  const auto builtin = [](const char* name, std::vector<double> args = {}) { return CallBuiltinReal(name, args); };
  const auto backBuffer = [] {
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    return std::to_string(w) + "x" + std::to_string(h);
  };

  // Windowed, a mode waits for full screen; the device is reset either way,
  // at the window's size.
  Device()->ClearLog();
  EXPECT_EQ(builtin("display_set_size", {1280, 720}), 1);
  EXPECT_EQ(builtin("display_set_size", {640, 480}), 0);
  EXPECT_EQ(Device()->CountCalls(GR_DeviceOp::Reset), 2u);
  EXPECT_EQ(backBuffer(), "800x600");
  EXPECT_EQ(builtin("display_get_width"), 1920);

  // Full screen comes with the next frame, in the mode set (the other
  // fields kept from the desktop's: 60 Hz, 32 bits).
  builtin("window_set_fullscreen", {1});
  EXPECT_EQ(builtin("window_get_fullscreen"), 1);
  EXPECT_EQ(backBuffer(), "800x600");
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(backBuffer(), "1280x720");
  EXPECT_EQ(builtin("window_get_width"), 1280);
  EXPECT_EQ(builtin("display_get_width"), 1280);
  EXPECT_EQ(builtin("display_get_frequency"), 60);
  // In full screen a new mode takes over at once.
  EXPECT_EQ(builtin("display_set_all", {1280, 720, 75, 16}), 1);
  EXPECT_EQ(builtin("display_get_colordepth"), 16);
  EXPECT_EQ(builtin("display_set_size", {1920, 1080}), 1);
  EXPECT_EQ(backBuffer(), "1920x1080");
  EXPECT_EQ(builtin("display_set_colordepth", {24}), 0);  // not offered: the mode stays
  EXPECT_EQ(backBuffer(), "1920x1080");

  // Back to the window, at its old size, and the desktop in its own mode.
  builtin("window_set_fullscreen", {0});
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(backBuffer(), "800x600");
  EXPECT_EQ(builtin("window_get_fullscreen"), 0);
  EXPECT_EQ(builtin("display_get_width"), 1920);
}

// The error dialog (and every other dialog) shows over the desktop: full
// screen is left at once.
TEST_F(DisplayModes, TheErrorDialogLeavesFullScreenFirst) {
  Display_RequestFullscreen(true);
  ASSERT_TRUE(Runner_PresentFrame());
  int32_t w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 1920);
  ErrorNames& names = Error_Names();
  const ErrorNames saved = names;
  names.leaveFullScreen = Display_LeaveFullscreen;  // as the runner binds it
  Error_ResetState();
  Error_State().showDialog = false;
  Console_Settings().headless = false;
  Error_Show("a report", false);
  Console_Settings().headless = true;
  names = saved;
  EXPECT_FALSE(Display_State().fullscreen);
  EXPECT_EQ(Window_State().flags & WINDOW_FULLSCREEN, 0u);
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST_F(DisplayModes, AdaptersAreReadFromTheDisplaysAndTheWindowGoesToTheBestMode) {
  Window_Dummy_SetSecondDisplay(2560, 1440);
  const std::vector<DisplayAdapter>& adapters = Display_EnumerateAdapters();
  Window_Dummy_SetSecondDisplay(0, 0);
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[0].mode.width, 1920);
  EXPECT_EQ(adapters[0].modes.size(), 3u);  // the 24-bit mode is left out
  EXPECT_EQ(adapters[1].bounds.left, 1920);
  EXPECT_EQ(adapters[1].bounds.right, 1920 + 2560);
  EXPECT_EQ(adapters[1].modes.size(), 1u);

  // The least height above the size asked for, then the least width.
  struct Case {
    int32_t w, h;
    WindowDisplayMode want;
    int32_t adapter;
  } cases[] = {
      {800, 600, {1280, 720, 60, 32}, 0},
      {1280, 720, {1280, 720, 60, 32}, 0},  // a later mode of the same height is no better
      {1900, 1000, {1920, 1080, 60, 32}, 0},
      {2000, 700, {2560, 1440, 60, 32}, 1},  // tall enough but too narrow: the last tall one
      {2000, 1200, {2560, 1440, 60, 32}, 1},
      {4000, 3000, {2560, 1440, 60, 32}, 1},  // none big enough: the closest area
  };
  for (const Case& c : cases) {
    const DisplayChoice choice = Display_ChooseMode(adapters, c.w, c.h);
    EXPECT_EQ(choice.adapter, c.adapter) << c.w << "x" << c.h;
    EXPECT_EQ(choice.mode.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(choice.mode.height, c.want.height) << c.w << "x" << c.h;
    EXPECT_EQ(choice.mode.refreshRate, c.want.refreshRate) << c.w << "x" << c.h;
  }
  // Equal areas: 32 bits before 16, then the rate nearer 60 Hz.
  DisplayAdapter ties;
  ties.modes = {{800, 600, 60, 16}, {600, 800, 85, 32}, {480, 1000, 59, 32}, {1000, 480, 60, 32}};
  const DisplayChoice tie = Display_ChooseMode({ties}, 2000, 2000);
  EXPECT_EQ(tie.mode.width, 1000);
  EXPECT_EQ(tie.mode.refreshRate, 60);
  EXPECT_EQ(Display_ChooseMode({}, 800, 600).adapter, -1);
}

TEST_F(DisplayModes, AntialiasingTakesOnlyLevelsTheDeviceOffers) {
  Device()->multisampleLevels = 2 | 4;
  EXPECT_EQ(Display_MultisampleLevels(), 6u);
  const struct { int32_t level, kept; } cases[] = {{4, 4}, {3, 0}, {8, 0}, {2, 2}, {0, 0}};
  for (const auto& c : cases) {
    Display_SetAntialias(c.level);
    ASSERT_TRUE(Display_Reset(800, 600));
    EXPECT_EQ(Display_State().antialias, c.kept) << c.level;
  }
  // display_reset asks for both at the next frame's start.
  CallBuiltinReal("display_reset", std::vector<double>{4.0, 0.0});
  EXPECT_FALSE(Display_State().vsync);
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(Device()->swapInterval, 0);
  EXPECT_EQ(Display_State().antialias, 4);
  Display_SetVSync(true);
  ASSERT_TRUE(Display_Reset(800, 600));
  EXPECT_EQ(Device()->swapInterval, 1);
}

TEST_F(DisplayModes, APendingSizeReachesTheWindowThenTheBackBuffer) {
  Window_ApplyPendingSize();  // none pending: nothing
  int32_t w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 800);
  Display_State().pendingWidth = 640;
  Display_State().pendingHeight = 400;
  Window_ApplyPendingSize();
  Window_GetClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(Display_State().pendingWidth, -1);
  // In full screen the window covers the display, and so does the back
  // buffer; a size asked for meanwhile is the window's when it comes back.
  Display_RequestFullscreen(true);
  Window_ApplyPendingSize();
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  Display_State().pendingWidth = 700;
  Display_State().pendingHeight = 500;
  Window_ApplyPendingSize();
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 1920);
  Display_RequestFullscreen(false);
  Display_State().pendingWidth = 700;
  Display_State().pendingHeight = 500;
  Window_ApplyPendingSize();
  Window_GetClientSize(&w, &h);
  EXPECT_EQ(w, 700);
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 500);
  EXPECT_EQ(Window_Dummy_RaiseCount(), 0);
  Window_BringToFront();
  EXPECT_EQ(Window_Dummy_RaiseCount(), 1);
}

// The splash: five frames of the image fitted into the window with black
// bars, then the game's own interpolation setting back.
TEST_F(DisplayTest, SplashFillsTheWindowAtTheImagesShape) {
  ASSERT_TRUE(Runner_InitGraphics());
  ASSERT_TRUE(Display_Reset(800, 400));
  testing_support::ScratchDir dir;
  // A 100 x 100 image, each pixel's red its column and green its row.
  testing_support::WriteGradientPngWithPython(dir / "splash.png", 100, 100);
  Runner_Options().gamePath = dir / "game.win";
  Runner_State().gameDirectory.clear();
  // Headless runs show no splash.
  const int64_t before = GR_FrameNumber();
  Splash_Show();
  EXPECT_EQ(GR_FrameNumber(), before);
  Runner_Options().headless = false;
  GR_SetTextureInterpolation(false);
  const int32_t textures = GR_Texture_Count();
  Splash_Show();
  Runner_Options().headless = true;
  EXPECT_EQ(GR_FrameNumber(), before + 5);
  EXPECT_FALSE(GR_GetTextureInterpolation());
  for (int32_t id = textures; id < GR_Texture_Count(); ++id) EXPECT_FALSE(GR_Texture_Exists(id));  // freed
  // The bars stay black: the recording device fills only clears.
  EXPECT_EQ(Pixel(0, 200), 0xFF000000u);
  EXPECT_EQ(Pixel(799, 200), 0xFF000000u);
  Runner_State().gameDirectory.clear();
  Runner_Options().gamePath.clear();
}

}  // namespace
