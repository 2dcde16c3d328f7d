// The display on a real SDL window with OpenGL. It needs a display: without
// one it skips, and ctest runs it again inside xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/pipeline.h"
#include "platform/window.h"
#include "runner/command_line.h"
#include "runner/display.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"
#include "support/video.h"

namespace {

std::vector<std::string> g_keys;
void KeyDown(int32_t key, bool) { g_keys.push_back("down " + std::to_string(key)); }
void Character(uint16_t unit) { g_keys.push_back("char " + std::to_string(unit)); }
const WindowInput kInput{KeyDown, nullptr, Character, nullptr, nullptr, nullptr, nullptr, nullptr};

class DisplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_VIDEO_OR_SKIP();
    Runner_Config() = RunnerConfig{};
    Runner_State() = RunnerState{};
    Runner_Options().headless = false;
    GameHeader& header = Runner_Config().header;
    header.windowWidth = 800;
    header.windowHeight = 600;
    header.displayName = "Vesk display test";
    header.flags = header_flags::kKeepAspect | header_flags::kSizeable;
    Display_SetWindowColour(0x204060);
    Window_Hooks() = Display_WindowHooks();
    if (!Runner_CreateWindow()) {
      if (testing_support::VideoRequired()) FAIL() << "no window under the X server: " << SDL_GetError();
      GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    ASSERT_TRUE(Runner_InitGraphics()) << "no OpenGL 3.3 device on the window";
    Window_Input() = kInput;
  }
  void TearDown() override {
    Window_Input() = {};
    Runner_ShutdownDisplay();
  }
};

TEST_F(DisplayWindow, OpensAtTheHeaderSizeAndPresentsTheColour) {
  int32_t w = 0, h = 0;
  Window_GetClientSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_STREQ(GR_D3D_Device()->Name(), "opengl");
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(Window_Native())), "Vesk display test");
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(GR_Screen_GetPixel(0, 0), 0xFF204060u);
  EXPECT_EQ(GR_Screen_GetPixel(400, 300), 0xFF204060u);
  EXPECT_EQ(GR_Screen_GetPixel(799, 599), 0xFF204060u);
}

// The frame starts in the window's colour, bars and all; the letterbox
// keeps the game's shape in the middle.
TEST_F(DisplayWindow, AWiderWindowShowsTheViewBetweenBars) {
  Window_SetClientSize(1000, 600);
  ASSERT_TRUE(Display_Reset(1000, 600));
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_EQ(GR_Screen_GetPixel(99, 300), 0xFF204060u);
  EXPECT_EQ(GR_Screen_GetPixel(900, 300), 0xFF204060u);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 100);
  EXPECT_EQ(right, 900);
}

// Full screen in a mode of the display's own (SDL's exclusive full screen):
// the back buffer takes the mode's size, and the window its old size back.
TEST_F(DisplayWindow, FullScreenTakesTheDisplayModeSet) {
  WindowDisplayMode current;
  ASSERT_TRUE(Window_DisplayMode(&current));
  ASSERT_TRUE(Display_SetMode(current.width, current.height, 0, 0));
  Display_RequestFullscreen(true);
  ASSERT_TRUE(Runner_PresentFrame());
  EXPECT_NE(SDL_GetWindowFlags(static_cast<SDL_Window*>(Window_Native())) & SDL_WINDOW_FULLSCREEN, 0u);
  int32_t w = 0, h = 0;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, current.width);
  EXPECT_EQ(h, current.height);
  ASSERT_TRUE(Runner_PresentFrame());
  Display_LeaveFullscreen();
  EXPECT_EQ(SDL_GetWindowFlags(static_cast<SDL_Window*>(Window_Native())) & SDL_WINDOW_FULLSCREEN, 0u);
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  ASSERT_TRUE(Runner_PresentFrame());
}

TEST_F(DisplayWindow, SdlEventsGoThroughTheWindowProcedure) {
  g_keys.clear();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_RALT;
  key.key.keysym.sym = SDLK_RALT;
  SDL_PushEvent(&key);
  key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  key.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "\xE2\x82\xAC");
  SDL_PushEvent(&text);
  Runner_ProcessMessages();
  EXPECT_EQ(g_keys, (std::vector<std::string>{"down 18", "down 165", "down 8", "char 8", "char 8364"}));

  EXPECT_FALSE(Runner_State().quitReceived);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Runner_ProcessMessages();
  EXPECT_TRUE(Runner_State().quitReceived);
}

// The display's modes and the device's multisample counts come from SDL and
// the OpenGL driver; the desktop is in one of the modes it offers.
TEST_F(DisplayWindow, ModesAndMultisamplingComeFromTheSystem) {
  WindowDisplayMode current;
  ASSERT_TRUE(Window_DisplayMode(&current));
  EXPECT_FALSE(Window_DisplayModes().empty());
  EXPECT_TRUE(Display_TestMode(current.width, current.height, 0, 0));
  EXPECT_FALSE(Display_TestMode(current.width + 1, current.height, 0, 0));
  EXPECT_TRUE(Display_SetMode(current.width, current.height, 0, 0));
  EXPECT_FALSE(Display_SetMode(current.width + 1, 0, 0, 0));
  EXPECT_EQ(Display_MultisampleLevels() & ~(2u | 4u | 8u | 16u), 0u);
  Window_BringToFront();
  ASSERT_TRUE(Runner_PresentFrame());
}

}  // namespace
