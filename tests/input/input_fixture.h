// Input tests: frames run in-process on a hand-made world (the runner's frame
// fixture) with the dummy window, whose pushed events go through the window
// procedure into the input layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_loading.h"
#include "core/program.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "support/builtin_call.h"
#include "support/script_value.h"

#include "input/input.h"
#include "platform/window.h"
#include "runner/frame.h"
#include "runner/frame_fixture.h"
#include "runner/wiring.h"
#include "world/room.h"

// What a test's steps reported, one text an event, in order.
using Events = std::vector<std::string>;

class InputTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    def.width = 640;
    def.height = 480;
    ASSERT_TRUE(Window_Create(def));
    // The runner's own binding, with the mouse read in window pixels (no
    // display here, so no letterbox and no scale) and the older containers'
    // mouse event order.
    Runner_BindServices();
    Game_SettingsToFill() = GameSettings{};  // an older container: held buttons first
    IO_SetRecordingFiles(nullptr, nullptr);
    IO_Init();
  }
  void TearDown() override {
    IO_Shutdown();
    Window_Input() = {};
    Window_Destroy();
    GlobalVariable_Services() = GlobalVariableServices{};
    Game_SettingsToFill() = GameSettings{};
    FrameTest::TearDown();
  }

  // Window events, as the window's back end delivers them.
  static void Push(WindowEventKind kind, int32_t key = 0) {
    WindowEvent e;
    e.kind = kind;
    e.key = key;
    Window_Dummy_Push(e);
  }
  static void KeyDown(int32_t key, bool repeat = false) {
    WindowEvent e;
    e.kind = WindowEventKind::KeyDown;
    e.key = key;
    e.repeat = repeat;
    Window_Dummy_Push(e);
  }
  static void KeyUp(int32_t key) { Push(WindowEventKind::KeyUp, key); }
  static void Button(bool down, int32_t button, int32_t x, int32_t y) {
    WindowEvent e;
    e.kind = down ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
    e.button = button;
    e.x = x;
    e.y = y;
    Window_Dummy_Push(e);
  }
  static void MoveTo(int32_t x, int32_t y) {
    WindowEvent e;
    e.kind = WindowEventKind::MouseMove;
    e.x = x;
    e.y = y;
    Window_Dummy_Push(e);
  }
  static void Wheel(int32_t delta) {
    WindowEvent e;
    e.kind = WindowEventKind::Wheel;
    e.wheel = delta;
    Window_Dummy_Push(e);
  }
  static void Type(const char* utf8) {
    WindowEvent e;
    e.kind = WindowEventKind::Text;
    std::snprintf(e.text, sizeof e.text, "%s", utf8);
    Window_Dummy_Push(e);
  }

  // The pushed events reach the window procedure, then one frame runs.
  void Frame() {
    Window_ProcessMessages();
    Runner_Frame();
  }
  // The trace of the next frame alone.
  std::vector<std::string> FrameTrace() {
    trace.clear();
    Frame();
    return trace;
  }
};

// A value of an event map as text: a string as it is, a number in whole
// units; "<none>" for a missing key, "<no map>" for a bad id.
inline std::string MapValue(int32_t map, const char* key) {
  CDS_Map* m = DS_GetMap(map);
  if (m == nullptr) return "<no map>";
  Value k(key);
  CDS_MapEntry* e = m->Find(k.get());
  if (e == nullptr) return "<none>";
  if (e->value.Kind() == VALUE_STRING) return RValue_StringText(&e->value);
  return std::to_string(int64_t(RValue_ToReal(&e->value)));
}

// A builtin's result as a real, called with plain numbers.
inline double Call(const char* name, const std::vector<double>& args = {}) { return CallBuiltinReal(name, args); }
