// The alternate sync mode's pacing before each present, on a fake clock: it
// waits only with the mode and vertical sync on and no display change about
// to apply, and then sleeps until most of a refresh before the frame's turn.
#include <gtest/gtest.h>

#include "platform/timing.h"
#include "runner/command_line.h"
#include "runner/display.h"

namespace {

uint64_t g_now = 1000000;
// Every reading moves the clock on a microsecond, so the timed wait's final
// spin ends; a sleep moves it by the time slept.
uint64_t FakeNow() { return ++g_now; }
void FakeSleep(int64_t ms) { g_now += uint64_t(ms) * 1000; }
const TimingSource kFake{FakeNow, FakeSleep};

class DisplayPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_SetSource(&kFake);
    Display_State() = DisplayState{};
  }
  void TearDown() override {
    Timing_SetSource(nullptr);
    Runner_Options().manualVsync = false;
    Display_State() = DisplayState{};
  }
  // The clock's advance over one wait after `work` microseconds of frame.
  uint64_t WaitAfter(uint64_t work) {
    g_now += work;
    const uint64_t before = g_now;
    Display_WaitForVBlank();
    return g_now - before;
  }
};

TEST_F(DisplayPacing, WaitsOnlyInTheAlternateSyncModeWithVerticalSync) {
  struct Case {
    const char* name;
    bool manualVsync, vsync;
    int32_t countdown;
    bool waits;
  };
  const Case cases[] = {
      {"the mode with vertical sync", true, true, 0, true},
      {"a display change applying next frame", true, true, 1, false},
      {"a display change further off", true, true, 5, true},
      {"vertical sync off", true, false, 0, false},
      {"the mode off", false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display_State() = DisplayState{};
    Runner_Options().manualVsync = c.manualVsync;
    Display_State().vsync = c.vsync;
    Display_State().windowModeCountdown = c.countdown;
    EXPECT_LT(WaitAfter(500), 20u);  // the first frame only notes its present
    // 60 frames a second on a 60 Hz display (no window: 16,666 us a refresh):
    // 500 us of work leave a sleep to 0.9 of a refresh before the turn.
    const uint64_t waited = WaitAfter(500);
    if (c.waits) {
      EXPECT_GE(waited, 1166u);
      EXPECT_LT(waited, 1166u + 200u);
    } else {
      EXPECT_LT(waited, 20u);
    }
  }
}

TEST_F(DisplayPacing, AFrameLateForItsTurnDoesNotSleep) {
  Runner_Options().manualVsync = true;
  Display_State().vsync = true;
  WaitAfter(0);
  EXPECT_LT(WaitAfter(20000), 20u);  // past the turn already
  // The error carried is held within one refresh.
  EXPECT_GE(Display_State().presentError, -16667);
  EXPECT_LE(Display_State().presentError, 16667);
}

}  // namespace
