// Gestures from scripted mouse and finger input on a fake clock: taps and
// double taps, drags and flicks with the mouse, pinches and rotations with two
// fingers, the touch histories and the settings' builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/builtins.h"
#include "core/game_loading.h"
#include "core/program.h"
#include "input/gesture.h"
#include "input/io_state.h"
#include "input_fixture.h"
#include "platform/timing.h"
#include "support/box_sprite.h"
#include "support/builtin_call.h"
#include "world/instance.h"
#include "world/movement.h"

namespace {

constexpr int64_t kStep = 16667;  // one step at 60 per second
uint64_t g_now = 0;
const TimingSource kFakeClock{[] { return g_now; }, [](int64_t) {}};

const char* const kNames[] = {"tap",          "double_tap",  "drag_start", "dragging",  "drag_end",
                              "flick",        "pinch_start", "pinch_in",   "pinch_out", "pinch_end",
                              "rotate_start", "rotating",    "rotate_end"};

class Gestures : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    LiftFingers();
    g_now = 5000000;
    Timing_SetSource(&kFakeClock);
    Game_SettingsToFill().majorVersion = 2;  // gestures come with major version 2
    Input_RegisterBuiltins(true);
    // A 32 x 32 box at (100, 100) hears every gesture; a watcher without a
    // sprite hears the global ones.
    box_ = AddBoxSprite(32, 32);
    CObject* box = AddObject(0, "box");
    box->spriteIndex = box_;
    AddObject(1, "watcher");
    for (int32_t kind = 0; kind < 13; ++kind) {
      On(0, 13, kind, [this, kind](CInstance*) { Note("box", kind); });
      On(1, 13, 64 + kind, [this, kind](CInstance*) { Note("all", kind); });
    }
    AddRoom(0, {{0, {100, 100}}, {1, {0, 0}}});
    Start({0});
  }
  void TearDown() override {
    LiftFingers();
    Builtin_Free();
    InputTest::TearDown();
    Timing_SetSource(nullptr);
    Sprite_ResetTable();
    DS_DestroyAll();
  }

  // What a gesture event saw: its name and the map's values asked for.
  void Note(const char* who, int32_t kind) {
    const int32_t map = Gesture_EventData();
    std::string line = std::string(who) + " " + kNames[kind];
    for (const char* key : keys) line += std::string(" ") + key + "=" + MapValue(map, key);
    events.push_back(line);
    maps.push_back(map);
  }
  // One step later; the gesture events it delivered.
  std::vector<std::string> Step() {
    events.clear();
    maps.clear();
    g_now += kStep;
    Frame();
    EXPECT_EQ(Gesture_EventData(), -1);
    return events;
  }
  // Device 0 is the mouse (through the window's messages); the others are
  // fingers written into the step state.
  static void Finger(int32_t device, bool down, int32_t x, int32_t y) {
    IO_KeyState& step = IO_Step();
    step.mouseDown[device][0] = down ? 1 : 0;
    step.rawX[device] = x;
    step.rawY[device] = y;
  }
  static void LiftFingers() {
    for (int32_t device = 1; device < IO_DEVICES; ++device) Finger(device, false, 0, 0);
  }
  // The events of two-finger gestures alone (each finger also makes its own
  // taps and drags).
  std::vector<std::string> TwoFingerStep() {
    std::vector<std::string> out;
    for (const std::string& e : Step()) {
      if (e.find("pinch") != std::string::npos || e.find("rotat") != std::string::npos) out.push_back(e);
    }
    return out;
  }
  static void Press(int32_t x, int32_t y) {
    MoveTo(x, y);
    Button(true, 1, x, y);
  }
  static void Release(int32_t x, int32_t y) { Button(false, 1, x, y); }

  std::vector<const char*> keys;
  std::vector<std::string> events;
  std::vector<int32_t> maps;
  int32_t box_ = -1;
};

TEST_F(Gestures, AShortClickIsOneTapInTheStepItEnds) {
  keys = {"tapcount", "rawposX", "rawposY", "touch"};
  Press(110, 112);
  EXPECT_EQ(Step(), Events{});
  Release(110, 112);
  EXPECT_EQ(Step(), (Events{"box tap tapcount=1 rawposX=110 rawposY=112 touch=0",
                            "all tap tapcount=1 rawposX=110 rawposY=112 touch=0"}));
  // The map lives until the next step's processing.
  ASSERT_EQ(maps.size(), 2u);
  const int32_t map = maps[0];
  EXPECT_EQ(MapValue(map, "gesture"), MapValue(maps[1], "gesture"));
  EXPECT_EQ(Step(), Events{});
  EXPECT_EQ(MapValue(map, "tapcount"), "<no map>");
}

TEST_F(Gestures, QuickClicksCountTapsAndMakeOneDoubleTap) {
  keys = {"tapcount"};
  Press(110, 110);
  Step();
  Release(110, 110);
  EXPECT_EQ(Step(), (Events{"box tap tapcount=1", "all tap tapcount=1"}));
  Press(111, 110);
  EXPECT_EQ(Step(), Events{});
  Release(111, 110);
  EXPECT_EQ(Step(), (Events{"box tap tapcount=2", "all tap tapcount=2", "box double_tap tapcount=<none>",
                            "all double_tap tapcount=<none>"}));
  Press(110, 110);
  Step();
  Release(110, 110);
  EXPECT_EQ(Step(), (Events{"box tap tapcount=3", "all tap tapcount=3"}));
  // Too late for a fourth: the next click starts again.
  for (int i = 0; i < 8; ++i) Step();
  Press(110, 110);
  Step();
  Release(110, 110);
  EXPECT_EQ(Step(), (Events{"box tap tapcount=1", "all tap tapcount=1"}));
}

TEST_F(Gestures, WithoutTapCountingTwoClicksAreOnlyADoubleTap) {
  keys = {"tapcount"};
  CallBuiltin("gesture_tap_count", {0.0});
  EXPECT_EQ(CallBuiltinReal("gesture_get_tap_count", std::vector<double>{}), 0);
  Press(110, 110);
  Step();
  Release(110, 110);
  EXPECT_EQ(Step(), Events{});
  Press(110, 110);
  EXPECT_EQ(Step(), Events{});
  Release(110, 110);
  EXPECT_EQ(Step(), (Events{"box double_tap tapcount=<none>", "all double_tap tapcount=<none>"}));
  // One click: the tap once the double-tap time has passed.
  for (int i = 0; i < 3; ++i) Step();
  Press(110, 110);
  Step();
  Release(110, 110);
  Events seen;
  for (int i = 0; i < 8 && seen.empty(); ++i) seen = Step();
  EXPECT_EQ(seen, (Events{"box tap tapcount=1", "all tap tapcount=1"}));
}

TEST_F(Gestures, HoldingStartsADragThatEndsWithoutAFlick) {
  keys = {"rawposX", "rawdiffX", "diffX"};
  Press(110, 110);
  Events seen;
  int steps = 0;
  for (; steps < 20 && seen.empty(); ++steps) seen = Step();
  // The drag starts once the button was held longer than 0.16 s.
  EXPECT_EQ(steps, 11);
  EXPECT_EQ(seen,
            (Events{"box drag_start rawposX=110 rawdiffX=0 diffX=0", "all drag_start rawposX=110 rawdiffX=0 diffX=0"}));
  MoveTo(300, 110);  // far off the box: it still hears the drag
  EXPECT_EQ(Step(), (Events{"box dragging rawposX=300 rawdiffX=190 diffX=190",
                            "all dragging rawposX=300 rawdiffX=190 diffX=190"}));
  EXPECT_EQ(Step(), Events{});
  keys = {"rawposX", "isflick"};
  Release(300, 110);
  EXPECT_EQ(Step(), (Events{"box drag_end rawposX=300 isflick=0", "all drag_end rawposX=300 isflick=0"}));
}

TEST_F(Gestures, ADragReleasedWhileMovingFastIsAFlick) {
  keys = {"isflick"};
  Press(110, 110);
  EXPECT_EQ(Step(), Events{});
  MoveTo(140, 110);  // 30 pixels in a step: 0.3 inches, a drag at once
  EXPECT_EQ(Step(), (Events{"box drag_start isflick=<none>", "all drag_start isflick=<none>"}));
  MoveTo(180, 110);
  Step();
  Release(180, 110);
  EXPECT_EQ(Step(), (Events{"box drag_end isflick=1", "all drag_end isflick=1", "box flick isflick=<none>",
                            "all flick isflick=<none>"}));
}

TEST_F(Gestures, SpreadingTwoFingersPinchesOutAndLiftingEndsIt) {
  keys = {"relativescale", "touch1", "touch2", "rawmidpointX"};
  Finger(1, true, 200, 300);
  Finger(2, true, 300, 300);
  EXPECT_EQ(TwoFingerStep(), Events{});
  std::vector<std::string> all;
  for (int i = 1; i <= 6; ++i) {
    Finger(1, true, 200 - 5 * i, 300);
    Finger(2, true, 300 + 5 * i, 300);
    for (const std::string& e : TwoFingerStep()) all.push_back(e);
  }
  // Each finger moved 10 pixels (more than 0.1 inch) after two steps: the
  // pinch starts at the end of that step and reports from the next.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0], "all pinch_start relativescale=1 touch1=1 touch2=2 rawmidpointX=250");
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i].rfind("all pinch_out", 0), 0u) << all[i];
  EXPECT_EQ(all.size(), 4u);
  keys = {"absolutescale"};
  Finger(2, false, 330, 300);
  EXPECT_EQ(TwoFingerStep(), (Events{"all pinch_end absolutescale=1"}));
}

TEST_F(Gestures, PinchScalesAreRelativeToTheLastAndTheStart) {
  Finger(1, true, 200, 300);
  Finger(2, true, 300, 300);
  Step();
  Finger(2, true, 320, 300);  // 0.2 inches from its start: a pinch
  Step();
  Step();  // Pinch Start
  double relative = 0, absolute = 0;
  On(1, 13, 64 + EV_PINCH_OUT, [&](CInstance*) {
    const int32_t map = Gesture_EventData();
    CDS_Map* m = DS_GetMap(map);
    Value r("relativescale"), a("absolutescale");
    relative = RValue_ToReal(&m->Find(r.get())->value);
    absolute = RValue_ToReal(&m->Find(a.get())->value);
  });
  Finger(2, true, 360, 300);
  Step();
  EXPECT_NEAR(relative, 160.0 / 120.0, 1e-5);
  EXPECT_NEAR(absolute, 160.0 / 120.0, 1e-5);
  Finger(2, true, 400, 300);
  Step();
  EXPECT_NEAR(relative, 200.0 / 160.0, 1e-5);
  EXPECT_NEAR(absolute, 200.0 / 120.0, 1e-5);
}

TEST_F(Gestures, TurningTwoFingersRotatesAndTheStepsAddUp) {
  keys = {"relativeangle", "absoluteangle"};
  // Two fingers 50 pixels either side of (250, 250), turned by 3 degrees a
  // step: 90 degrees over half a second.
  double sum = 0, lastAbsolute = 0;
  std::vector<std::string> kinds;
  On(1, 13, 64 + EV_ROTATING, [&](CInstance*) {
    const int32_t map = Gesture_EventData();
    CDS_Map* m = DS_GetMap(map);
    Value r("relativeangle"), a("absoluteangle");
    sum += RValue_ToReal(&m->Find(r.get())->value);
    lastAbsolute = RValue_ToReal(&m->Find(a.get())->value);
    kinds.push_back("rotating");
  });
  On(1, 13, 64 + EV_ROTATE_START, [&](CInstance*) { kinds.push_back("start"); });
  int startStep = -1;
  for (int i = 0; i <= 30; ++i) {
    const double a = i * 3.0 * M_PI / 180.0;
    Finger(1, true, int32_t(std::lround(250 - 50 * std::cos(a))), int32_t(std::lround(250 - 50 * std::sin(a))));
    Finger(2, true, int32_t(std::lround(250 + 50 * std::cos(a))), int32_t(std::lround(250 + 50 * std::sin(a))));
    Step();
    if (startStep < 0 && !kinds.empty()) startStep = i;
  }
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds[0], "start");
  // Started once the last 0.16 s held more than 5 degrees of turn.
  EXPECT_GE(startStep, 2);
  EXPECT_LE(startStep, 11);
  EXPECT_GT(kinds.size(), 10u);
  EXPECT_NEAR(sum, lastAbsolute, 1e-3);
  EXPECT_GT(std::fabs(lastAbsolute), 45.0);
}

TEST_F(Gestures, FingersHeldStillNeverPinchNorRotate) {
  keys = {};
  Finger(1, true, 200, 300);
  Finger(2, true, 300, 300);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(TwoFingerStep(), Events{}) << i;
  // Only the drags of each finger started; none is a two-finger gesture.
  for (const CGesture* g : Gesture_List()) EXPECT_EQ(g->TouchCount(), 1);
}

TEST_F(Gestures, TouchHistoriesKeepTheLatestSamplesAndNewIdsOnEachPress) {
  keys = {};
  Press(10, 10);
  for (int i = 0; i < 100; ++i) Step();
  ASSERT_EQ(Touch_List().size(), 1u);
  const TouchHistory& h = *Touch_List()[0];
  EXPECT_EQ(h.Count(), 63);
  EXPECT_EQ(h.Back(0).time - h.Back(62).time, 62 * kStep);
  const int32_t first = h.touchId;
  Release(10, 10);
  Step();
  ASSERT_EQ(Touch_List().size(), 1u);
  EXPECT_TRUE(Touch_List()[0]->released);
  Press(10, 10);
  Step();
  ASSERT_EQ(Touch_List().size(), 1u);
  EXPECT_NE(Touch_List()[0]->touchId, first);
  EXPECT_FALSE(Touch_List()[0]->released);
}

TEST_F(Gestures, TheSettingsReadBackAsTheyWereSet) {
  const struct {
    const char *setter, *getter;
    double value;
  } cases[] = {
      {"gesture_drag_time", "gesture_get_drag_time", 0.5},
      {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.25},
      {"gesture_rotate_time", "gesture_get_rotate_time", 0.125},
      {"gesture_drag_distance", "gesture_get_drag_distance", 0.5},
      {"gesture_flick_speed", "gesture_get_flick_speed", 4},
      {"gesture_double_tap_distance", "gesture_get_double_tap_distance", 0.25},
      {"gesture_pinch_distance", "gesture_get_pinch_distance", 0.75},
      {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 30},
      {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 60},
      {"gesture_rotate_angle", "gesture_get_rotate_angle", 10},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::isnan(CallBuiltinReal(c.setter, std::vector<double>{c.value}))) << c.setter;  // no result
    EXPECT_EQ(CallBuiltinReal(c.getter, std::vector<double>{}), c.value) << c.getter;
  }
  EXPECT_EQ(Gesture_Settings().dragTime, 500000);
}

TEST_F(Gestures, OlderContainersHaveNoGestures) {
  keys = {};
  Game_SettingsToFill().majorVersion = 1;
  Press(110, 110);
  Step();
  Release(110, 110);
  EXPECT_EQ(Step(), Events{});
  EXPECT_TRUE(Touch_List().empty());
}

}  // namespace
