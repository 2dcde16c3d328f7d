// The main window on the dummy back end: fitting to the screen, and what the
// window procedure hands the input layer and the runner.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_keys.h"

namespace {

// Everything the procedure reported, as lines.
std::vector<std::string> g_seen;

void Note(const std::string& line) { g_seen.push_back(line); }
void KeyDown(int32_t key, bool wasDown) { Note("down " + std::to_string(key) + (wasDown ? " repeat" : "")); }
void KeyUp(int32_t key) { Note("up " + std::to_string(key)); }
void Character(uint16_t unit) { Note("char " + std::to_string(unit)); }
void ButtonDown(int32_t b, int32_t x, int32_t y) {
  Note("press " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
}
void ButtonUp(int32_t b, int32_t, int32_t) { Note("release " + std::to_string(b)); }
bool Wheel(bool up, uint32_t modifiers, int32_t, int32_t) {
  Note(std::string(up ? "wheel up " : "wheel down ") + std::to_string(modifiers));
  return true;
}
void ClearAll() { Note("clear"); }
void DeviceChange() { Note("devices"); }

bool g_bySwitch = false;
void Quit() { Note("quit"); }
bool BySwitch() { return g_bySwitch; }
void EndRun() { Note("end run"); }
void FocusLost() { Note("focus lost"); }
void Resized(int32_t w, int32_t h) { Note("resized " + std::to_string(w) + "x" + std::to_string(h)); }

const WindowInput kInput{KeyDown, KeyUp, Character, ButtonDown, ButtonUp, Wheel, ClearAll, DeviceChange};
const WindowHooks kHooks{Quit, BySwitch, EndRun, FocusLost, Resized};

WindowEvent Key(WindowEventKind kind, int32_t key, bool extended = false, bool alt = false, bool repeat = false) {
  WindowEvent e;
  e.kind = kind;
  e.key = key;
  e.extended = extended;
  e.alt = alt;
  e.repeat = repeat;
  return e;
}

WindowEvent Mouse(WindowEventKind kind, int32_t button, int32_t x = 0, int32_t y = 0) {
  WindowEvent e;
  e.kind = kind;
  e.button = button;
  e.x = x;
  e.y = y;
  return e;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_bySwitch = false;
    Window_Dummy_SetScreen(1920, 1080, 0);
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    def.width = 640;
    def.height = 480;
    def.title = "Game";
    ASSERT_TRUE(Window_Create(def));
    Window_Input() = kInput;
    Window_Hooks() = kHooks;
  }
  void TearDown() override {
    Window_Input() = {};
    Window_Hooks() = {};
    Window_Destroy();
  }
  // Runs the events through the pump and returns what was reported.
  std::vector<std::string> Pump(std::initializer_list<WindowEvent> events) {
    g_seen.clear();
    for (const WindowEvent& e : events) Window_Dummy_Push(e);
    Window_ProcessMessages();
    return g_seen;
  }
};

using Lines = std::vector<std::string>;

TEST(WindowFit, FitsTheScreen) {
  struct Case {
    int32_t w, h;
    bool keepAspect;
    int32_t screenW, screenH, decoration;
    int32_t wantW, wantH;
  } cases[] = {
      {1600, 900, true, 1280, 1024, 0, 1280, 720},    // too wide, aspect kept
      {1600, 900, false, 1280, 1024, 0, 1280, 900},   // too wide, height left alone
      {800, 1200, false, 1920, 1080, 30, 800, 1050},  // too tall for the screen less the frame
      {800, 1200, true, 1920, 1080, 30, 700, 1050},  {640, 480, true, 1920, 1080, 30, 640, 480},  // fits: unchanged
  };
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    Window_FitToScreen(&w, &h, c.keepAspect, c.screenW, c.screenH, c.decoration);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
}

TEST_F(WindowTest, CreationTakesTheFittedSizeTitleAndCursorOption) {
  int32_t w = 0, h = 0;
  Window_GetClientSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_STREQ(Window_Dummy_Title(), "Game");
  EXPECT_TRUE(Window_Dummy_CursorShown());
  EXPECT_EQ(Window_State().cursorState, 0);

  Window_Dummy_SetScreen(1280, 1024, 0);
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  def.width = 1600;
  def.height = 900;
  def.flags = WINDOW_KEEP_ASPECT;  // no cursor
  ASSERT_TRUE(Window_Create(def));
  Window_GetClientSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_FALSE(Window_Dummy_CursorShown());
  EXPECT_EQ(Window_State().cursorState, -1);

  def.backend = "no such window";
  EXPECT_FALSE(Window_Create(def));
  EXPECT_FALSE(Window_Exists());
}

TEST_F(WindowTest, AltAndControlAlsoReportTheirSide) {
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_MENU), Key(WindowEventKind::KeyUp, VK_MENU)}),
            (Lines{"down 18", "down 164", "up 18", "up 164"}));
  EXPECT_EQ(
      Pump({Key(WindowEventKind::KeyDown, VK_MENU, true), Key(WindowEventKind::KeyDown, VK_CONTROL, true, false, true),
            Key(WindowEventKind::KeyDown, VK_CONTROL)}),
      (Lines{"down 18", "down 165", "down 17 repeat", "down 163 repeat", "down 17", "down 162"}));
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_SHIFT), Key(WindowEventKind::KeyDown, 'A')}),
            (Lines{"down 16", "down 65"}));
}

TEST_F(WindowTest, AltF4ClosesUnlessTheGameWasSwitchedTo) {
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_F4, false, true)}), (Lines{"quit"}));
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_F4)}), (Lines{"down 115"}));
  g_bySwitch = true;
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_F4, false, true)}), (Lines{"end run", "down 115"}));
}

TEST_F(WindowTest, TypingGivesUtf16UnitsAndControlCharacters) {
  auto text = [](const char* utf8) {
    WindowEvent e;
    e.kind = WindowEventKind::Text;
    snprintf(e.text, sizeof e.text, "%s", utf8);
    return e;
  };
  EXPECT_EQ(Pump({text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}),  // a, e acute, euro, a face
            (Lines{"char 97", "char 233", "char 8364", "char 55357", "char 56832"}));
  // Broken sequences lose their bytes, not the text after them.
  EXPECT_EQ(Pump({text("\xC3x\xE2\x82"), text("\xED\xA0\x80z")}), (Lines{"char 120", "char 122"}));
  EXPECT_EQ(Pump({Key(WindowEventKind::KeyDown, VK_BACK), Key(WindowEventKind::KeyDown, VK_RETURN, true)}),
            (Lines{"down 8", "char 8", "down 13", "char 13"}));
}

TEST_F(WindowTest, MouseCaptureLastsUntilTheLastButtonIsReleased) {
  WindowEvent move;
  move.kind = WindowEventKind::MouseMove;
  move.x = 12;
  move.y = -3;
  EXPECT_EQ(Pump({move, Mouse(WindowEventKind::ButtonDown, 1, 12, -3)}), (Lines{"press 1 12,-3"}));
  EXPECT_EQ(Window_State().mouseX, 12);
  EXPECT_EQ(Window_State().mouseY, -3);
  EXPECT_TRUE(Window_Dummy_Captured());
  Pump({Mouse(WindowEventKind::ButtonDown, 2)});
  EXPECT_EQ(Pump({Mouse(WindowEventKind::ButtonUp, 1)}), (Lines{"release 1"}));
  EXPECT_TRUE(Window_Dummy_Captured());
  Pump({Mouse(WindowEventKind::ButtonUp, 2)});
  EXPECT_FALSE(Window_Dummy_Captured());
  // A release with none held (pressed outside the window) leaves the count at 0.
  Pump({Mouse(WindowEventKind::ButtonUp, 3)});
  EXPECT_EQ(Window_State().captureCount, 0);
  Pump({Mouse(WindowEventKind::ButtonDown, 3)});
  EXPECT_TRUE(Window_Dummy_Captured());
}

TEST_F(WindowTest, WheelGoesByTheSignOfTheDelta) {
  WindowEvent up, down, none;
  up.kind = down.kind = none.kind = WindowEventKind::Wheel;
  up.wheel = 120;
  up.modifiers = WINDOW_MK_SHIFT;
  down.wheel = -240;
  EXPECT_EQ(Pump({up, down, none}), (Lines{"wheel up 4", "wheel down 0"}));
}

TEST_F(WindowTest, FocusCloseResizeAndDevices) {
  WindowEvent lost, gained, close, resized, devices;
  lost.kind = WindowEventKind::FocusLost;
  gained.kind = WindowEventKind::FocusGained;
  close.kind = WindowEventKind::Close;
  resized.kind = WindowEventKind::Resized;
  resized.x = 1000;
  resized.y = 0;
  devices.kind = WindowEventKind::DeviceChange;
  EXPECT_EQ(Pump({lost}), (Lines{"clear", "focus lost"}));
  EXPECT_FALSE(Window_State().focus);
  EXPECT_EQ(Pump({gained}), (Lines{"clear"}));
  EXPECT_TRUE(Window_State().focus);
  EXPECT_EQ(Pump({resized, devices, close}), (Lines{"resized 1000x1", "devices", "quit"}));
  EXPECT_EQ(Window_State().pendingWidth, 1000);
  EXPECT_EQ(Window_State().pendingHeight, 1);
}

TEST_F(WindowTest, FullScreenIgnoresSizeEventsAndNoWindowIgnoresAll) {
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  def.flags = WINDOW_FULLSCREEN;
  ASSERT_TRUE(Window_Create(def));
  WindowEvent resized;
  resized.kind = WindowEventKind::Resized;
  resized.x = resized.y = 300;
  EXPECT_EQ(Pump({resized}), Lines{});
  Window_Destroy();
  EXPECT_TRUE(Window_State().destroyed);
  WindowEvent close;
  Window_Procedure(close);
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
