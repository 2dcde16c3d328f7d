// Keyboard and mouse state across frames, and the events it raises, from
// window events pushed through the window procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_loading.h"
#include "assets/sprite.h"
#include "core/builtins.h"
#include "core/program.h"
#include "input_fixture.h"
#include "support/box_sprite.h"
#include "support/builtin_call.h"
#include "platform/input_keys.h"
#include "world/movement.h"
#include "world/instance.h"

namespace {

constexpr int32_t kA = 'A', kB = 'B';


class KeyboardMouse : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Input_RegisterBuiltins(false);
  }
  void TearDown() override {
    Builtin_Free();
    InputTest::TearDown();
  }
  // One object with the keyboard events of A and the no-key/any-key forms.
  void KeyboardWatcher() {
    AddObject(0, "watcher");
    for (int32_t type : {5, 9, 10}) {
      for (int32_t subtype : {kA, kB, 0, 1}) On(0, type, subtype);
    }
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
  }
  struct Flags {
    bool down, pressed, released;
    bool operator==(const Flags&) const = default;
  };
  static Flags Of(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
};

TEST_F(KeyboardMouse, PressHoldAndReleaseAcrossFrames) {
  KeyboardWatcher();
  KeyDown(kA);
  EXPECT_EQ(FrameTrace(),
            (std::vector<std::string>{"watcher:5.65", "watcher:9.65", "watcher:5.1", "watcher:9.1", "watcher:10.0"}));
  EXPECT_EQ(Of(kA), (Flags{true, true, false}));
  EXPECT_EQ(IO_GetCurrentKey(), kA);
  KeyDown(kA, true);  // auto-repeat never presses again
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.65", "watcher:5.1", "watcher:9.0", "watcher:10.0"}));
  EXPECT_EQ(Of(kA), (Flags{true, false, false}));
  KeyUp(kA);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:10.65", "watcher:5.0", "watcher:9.0", "watcher:10.1"}));
  EXPECT_EQ(Of(kA), (Flags{false, false, true}));
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  EXPECT_EQ(IO_GetLastKey(), kA);
  // With no key at all the no-key forms fire every step.
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.0", "watcher:9.0", "watcher:10.0"}));
  EXPECT_EQ(Of(kA), (Flags{false, false, false}));
}

TEST_F(KeyboardMouse, APressAndReleaseInsideOneFrameIsSeenWhole) {
  KeyboardWatcher();
  KeyDown(kA);
  KeyUp(kA);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.65", "watcher:9.65", "watcher:10.65", "watcher:5.1",
                                                    "watcher:9.1", "watcher:10.1"}));
  EXPECT_EQ(Of(kA), (Flags{false, true, true}));
  EXPECT_EQ(Call("keyboard_check_pressed", {double(kA)}), 1);
  EXPECT_EQ(Call("keyboard_check", {0.0}), 1);  // nothing held
  EXPECT_EQ(Call("keyboard_check_pressed", {0.0}), 0);
  Frame();
  EXPECT_EQ(Of(kA), (Flags{false, false, false}));
}

TEST_F(KeyboardMouse, TheCurrentKeyFallsBackToTheKeyStillHeld) {
  KeyboardWatcher();
  KeyDown(kA);
  KeyDown(kB);
  Frame();
  EXPECT_EQ(IO_GetCurrentKey(), kB);
  KeyUp(kB);
  Frame();
  EXPECT_EQ(IO_GetCurrentKey(), kA);
  KeyUp(kA);
  Frame();
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  EXPECT_EQ(IO_GetLastKey(), kB);
}

TEST_F(KeyboardMouse, KeyboardClearAndIoClearEmptyBothCopies) {
  KeyboardWatcher();
  KeyDown(kA);
  KeyDown(kB);
  Type("hi");
  Frame();
  Call("keyboard_clear", {double(kA)});
  EXPECT_EQ(Of(kA), (Flags{false, false, false}));
  EXPECT_EQ(Of(kB), (Flags{true, true, false}));
  // The message-side copy forgot A too: the next step has no A at all.
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.66", "watcher:5.1", "watcher:9.0", "watcher:10.0"}));
  EXPECT_STREQ(IO_GetKeyboardString(), "hi");

  Button(true, 1, 5, 5);
  Frame();
  EXPECT_TRUE(IO_MouseCheckButton(1, 0));
  Call("io_clear");
  EXPECT_EQ(Of(kB), (Flags{false, false, false}));
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  EXPECT_EQ(IO_GetLastKey(), 0);
  EXPECT_FALSE(IO_MouseCheckButton(1, 0));
  EXPECT_EQ(IO_MouseLastButton(0), 0);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.0", "watcher:9.0", "watcher:10.0"}));
  EXPECT_FALSE(IO_MouseCheckButton(1, 0));
}

TEST_F(KeyboardMouse, KeysTypedWhileTheWindowHasNoFocusAreNotSeen) {
  KeyboardWatcher();
  KeyDown(kB);
  Frame();
  EXPECT_TRUE(IO_KeyDown(kB));
  // Losing the focus clears the state; keys typed meanwhile never arrive.
  Push(WindowEventKind::FocusLost);
  KeyDown(kA);
  Type("x");
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.0", "watcher:9.0", "watcher:10.0"}));
  EXPECT_EQ(Of(kA), (Flags{false, false, false}));
  EXPECT_EQ(Of(kB), (Flags{false, false, false}));
  KeyUp(kA);
  Push(WindowEventKind::FocusGained);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"watcher:5.0", "watcher:9.0", "watcher:10.0"}));
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  KeyDown(kA);
  Frame();
  EXPECT_EQ(Of(kA), (Flags{true, true, false}));
}

TEST_F(KeyboardMouse, IndexesOutsideTheTablesReadZero) {
  KeyboardWatcher();
  KeyDown(kA);
  Button(true, 1, 0, 0);
  Wheel(120);
  Frame();
  for (int32_t key : {256, -1, 1000}) {
    EXPECT_FALSE(IO_KeyDown(key));
    EXPECT_FALSE(IO_KeyPressed(key));
    EXPECT_EQ(Call("keyboard_check", {double(key)}), 0) << key;
  }
  for (int32_t device : {10, -1}) {
    EXPECT_FALSE(IO_MouseCheckButton(-1, device));
    EXPECT_FALSE(IO_MouseCheckButton(0, device));  // not "no button" either
    EXPECT_FALSE(IO_MouseWheelUp(device));
    EXPECT_EQ(IO_MouseButton(device), 0);
    EXPECT_EQ(IO_GetDeviceRawX(device), 0);
  }
  EXPECT_FALSE(IO_MouseCheckButton(4, 0));
  EXPECT_TRUE(IO_MouseCheckButton(-1, 0));
  // Writers ignore them as well.
  IO_SetCurrentKey(256);
  IO_SetMouseButton(4, 0);
  IO_SetMouseButton(2, 10);
  IO_ClearKey(256);
  EXPECT_EQ(IO_GetCurrentKey(), kA);
  EXPECT_EQ(IO_MouseButton(0), 1);
  EXPECT_EQ(Call("keyboard_get_map", {300.0}), 300);
  // A key mapped beyond the table is ignored as it arrives.
  Call("keyboard_set_map", {double(kB), 300.0});
  KeyDown(kB);
  Frame();
  EXPECT_FALSE(IO_KeyDown(kB));
  Call("keyboard_unset_map");
  EXPECT_EQ(Call("keyboard_get_map", {double(kB)}), kB);
}

TEST_F(KeyboardMouse, TypedTextBackspaceAndLimits) {
  KeyboardWatcher();
  Type("h\xC3\xA9!");
  KeyDown(VK_BACK);  // also types a backspace
  Type("\x01");      // control characters are never added
  Frame();
  EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9");
  EXPECT_EQ(IO_GetLastChar(), 1);
  IO_SetKeyboardString("");
  KeyDown(VK_BACK);
  Frame();
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  IO_SetKeyboardString(std::string(2000, 'x').c_str());
  EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);
  // Typing on after the limit starts the text again, readable.
  Type("y");
  Frame();
  EXPECT_STREQ(IO_GetKeyboardString(), "y");
  IO_SetLastChar(0xE9);  // one 8-bit character, sign-extended
  EXPECT_EQ(IO_GetLastChar(), 0xFFE9);
}

TEST_F(KeyboardMouse, ShiftSidesComeFromTheSystemKeyState) {
  KeyboardWatcher();
  WindowEvent e;
  e.kind = WindowEventKind::KeyDown;
  e.key = VK_SHIFT;
  e.side = VK_RSHIFT;
  Window_Dummy_Push(e);
  Frame();
  EXPECT_EQ(Of(VK_SHIFT), (Flags{true, true, false}));
  EXPECT_EQ(Of(VK_RSHIFT), (Flags{true, true, false}));
  EXPECT_EQ(Of(VK_LSHIFT), (Flags{false, false, false}));
  Frame();
  EXPECT_EQ(Of(VK_RSHIFT), (Flags{true, false, false}));
  e.kind = WindowEventKind::KeyUp;
  Window_Dummy_Push(e);
  Frame();
  EXPECT_EQ(Of(VK_RSHIFT), (Flags{false, false, true}));
  EXPECT_EQ(Call("keyboard_check_direct", {double(VK_RSHIFT)}), 0);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

class MouseEvents : public KeyboardMouse {
 protected:
  void SetUp() override {
    KeyboardMouse::SetUp();
    box_ = AddBoxSprite(32, 32);
  }
  void TearDown() override {
    KeyboardMouse::TearDown();
    Sprite_ResetTable();
  }
  // A 32 x 32 box at (100, 100) with the mouse events given.
  void Box(std::initializer_list<int32_t> subtypes) {
    CObject* object = AddObject(0, "box");
    object->spriteIndex = box_;
    for (int32_t s : subtypes) On(0, 6, s);
    AddRoom(0, {{0, {100, 100}}});
    Start({0});
  }
  int32_t box_ = -1;
};

TEST_F(MouseEvents, AClickShorterThanAStepLeavesOnlyReleased) {
  Box({0, 4, 7});
  MoveTo(110, 110);
  Button(true, 1, 110, 110);
  Button(false, 1, 110, 110);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.7"}));
  EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(1, 0));
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_EQ(IO_MouseButton(0), 0);
  EXPECT_EQ(IO_MouseLastButton(0), 1);
}

TEST_F(MouseEvents, PressOrderFollowsTheContainerVersion) {
  Box({0, 3, 4, 12, 50, 53, 7, 13, 56});
  MoveTo(110, 110);
  // Older containers: held events before the press events.
  Button(true, 1, 110, 110);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.0", "box:6.50", "box:6.4", "box:6.12", "box:6.53"}));
  Button(false, 1, 110, 110);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.3", "box:6.7", "box:6.13", "box:6.56"}));
  // Major version 2: the presses first.
  Game_SettingsToFill().majorVersion = 2;
  Button(true, 1, 110, 110);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.4", "box:6.12", "box:6.53", "box:6.0", "box:6.50"}));
  // Pressed away from the box: only the global forms.
  Button(false, 1, 110, 110);
  Frame();
  MoveTo(300, 300);
  Button(true, 1, 300, 300);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.12", "box:6.53", "box:6.50"}));
}

TEST_F(MouseEvents, NoButtonEnterLeaveAndTheWheel) {
  Box({3, 10, 11, 60, 61});
  MoveTo(300, 300);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{}));  // no button, but not over the box
  MoveTo(110, 110);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.3", "box:6.10"}));
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.3"}));
  MoveTo(0, 0);
  Wheel(120);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.11", "box:6.60"}));
  EXPECT_TRUE(IO_MouseWheelUp(0));
  EXPECT_EQ(Call("mouse_wheel_up"), 1);
  Wheel(-240);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"box:6.61"}));
  EXPECT_FALSE(IO_MouseWheelUp(0));
  EXPECT_TRUE(IO_MouseWheelDown(0));
  Frame();
  EXPECT_FALSE(IO_MouseWheelDown(0));
}

TEST_F(MouseEvents, ButtonChecksAndClears) {
  Box({});
  Button(true, 2, 0, 0);
  Frame();
  EXPECT_EQ(Call("mouse_check_button", {2.0}), 1);
  EXPECT_EQ(Call("mouse_check_button_pressed", {-1.0}), 1);
  EXPECT_EQ(Call("mouse_check_button", {0.0}), 0);
  EXPECT_EQ(IO_MouseButton(0), 2);
  Call("mouse_clear", {-1.0});
  EXPECT_EQ(Call("mouse_check_button", {0.0}), 1);
  Frame();  // the message side forgot the button too
  EXPECT_EQ(Call("mouse_check_button", {2.0}), 0);
}

TEST_F(KeyboardMouse, AnInstanceCreatedByAKeyEventMissesTheRestOfThePass) {
  AddObject(0, "maker");
  AddObject(1, "made");
  On(0, 5, kA, [](CInstance*) { Command_CreateInstance(1, 0, 0); });
  On(1, 5, kA);
  On(1, 9, kA);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  KeyDown(kA);
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{"maker:5.65", "made:9.65"}));
}

}  // namespace
