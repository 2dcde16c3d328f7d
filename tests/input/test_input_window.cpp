// SDL events pushed into a real SDL window reach the input state through the
// key table and the window procedure. It needs a display: without one it
// skips, and ctest runs it again inside xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "input/input.h"
#include "input/io_state.h"
#include "platform/input_keys.h"
#include "platform/window.h"

namespace {

class InputWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const bool required = std::getenv("VESK_GL_REQUIRED") != nullptr;
    if (!required && std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
    WindowDef def = Window_DefaultDef();
    def.backend = "sdl";
    def.width = 320;
    def.height = 240;
    bool made = false;
    for (int attempt = 0; attempt < (required ? 20 : 1) && !made; ++attempt) {
      made = Window_Create(def);
      if (!made) SDL_Delay(250);
    }
    if (!made) {
      if (required) FAIL() << "no window under the X server: " << SDL_GetError();
      GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    // Whatever the window manager said about the focus, the window has it.
    Window_State().focus = true;
    IO_AttachWindow();
    IO_SetRecordingFiles(nullptr, nullptr);
    IO_Init();
    Step();  // the window's own start-up events
  }
  void TearDown() override {
    IO_Shutdown();
    Window_Input() = {};
    Window_Destroy();
  }
  static void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  static void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
  }
  static void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  static void Mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // As the frame does: the messages, then the pointer contacts and the input.
  static void Step() {
    Window_ProcessMessages();
    IO_CopyPointerContacts();
    IO_Update();
  }
};

TEST_F(InputWindow, PushedKeysGiveTheStepFlags) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL);
  Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
  Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
  Step();
  EXPECT_TRUE(IO_KeyPressed(37) && IO_KeyDown(37));
  EXPECT_TRUE(IO_KeyDown(17) && IO_KeyDown(163) && !IO_KeyDown(162));
  EXPECT_TRUE(IO_KeyPressed('A') && IO_KeyReleased('A') && !IO_KeyDown('A'));
  EXPECT_EQ(IO_GetCurrentKey(), 163);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, 1);
  Step();
  EXPECT_TRUE(IO_KeyDown(37));
  EXPECT_FALSE(IO_KeyPressed(37));
  EXPECT_FALSE(IO_KeyPressed('A') || IO_KeyReleased('A'));
  Key(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  Step();
  EXPECT_TRUE(IO_KeyReleased(37));
  EXPECT_TRUE(IO_KeyPressed(VK_SHIFT));
  EXPECT_TRUE(IO_KeyPressed(VK_LSHIFT));  // from the system key state
  EXPECT_FALSE(IO_KeyDown(VK_RSHIFT));
}

TEST_F(InputWindow, PushedMouseButtonsAndTheWheel) {
  Move(40, 30);
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 30);
  Step();
  EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
  EXPECT_EQ(IO_GetDeviceRawX(0), 40);
  EXPECT_EQ(IO_GetDeviceRawY(0), 30);
  Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 40, 30);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  SDL_PushEvent(&wheel);
  Step();
  EXPECT_TRUE(IO_MouseButtonReleased(2, 0));
  EXPECT_TRUE(IO_MouseWheelDown(0));
  EXPECT_FALSE(IO_MouseWheelUp(0));
}

TEST_F(InputWindow, KeysPushedWhileUnfocusedAreNotSeen) {
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b);
  Step();
  EXPECT_FALSE(IO_KeyboardCheck(1));
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b);
  Step();
  EXPECT_TRUE(IO_KeyPressed('B'));
}

// Several characters typed in one frame (in one text event and in more):
// keyboard_string keeps them all, the last character is the last one.
TEST_F(InputWindow, EveryCharacterTypedInOneFrameIsKept) {
  for (const char* text : {"ab", "c", "\xC3\xA9"}) Text(text);  // ..., then U+00E9 in two bytes
  Step();
  EXPECT_STREQ(IO_GetKeyboardString(), "abc\xC3\xA9");
  EXPECT_EQ(IO_GetLastChar(), 0xE9);
  // The next frame types one more: the string goes on, the last character moves.
  Text("d");
  Step();
  EXPECT_STREQ(IO_GetKeyboardString(),
               "abc\xC3\xA9"
               "d");
  EXPECT_EQ(IO_GetLastChar(), 'd');
}

// A press at a place no move reported puts the pointer there for the step
// that sees the press, as a move to it in the same frame would; a release
// too. A move after the press in the same frame has the last word.
TEST_F(InputWindow, APressTakesThePlaceItWasMadeAt) {
  Move(10, 20);
  Step();
  EXPECT_EQ(IO_GetDeviceRawX(0), 10);
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 50);  // no move to (70, 50) first
  Step();
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_EQ(IO_GetDeviceRawX(0), 70);
  EXPECT_EQ(IO_GetDeviceRawY(0), 50);
  EXPECT_EQ(IO_PointerContactsStep()[0].x, 70);  // the held contact virtual keys read
  EXPECT_EQ(IO_PointerContactsStep()[0].y, 50);
  Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 90, 60);
  Move(100, 65);
  Step();
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_EQ(IO_GetDeviceRawX(0), 100);
  EXPECT_EQ(IO_GetDeviceRawY(0), 65);
}

}  // namespace
