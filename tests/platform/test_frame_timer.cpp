#include "platform/frame_timer.h"

#include <gtest/gtest.h>

#include "platform/timing.h"

namespace {

// A clock that stands still unless a test moves it.
uint64_t g_now = 0;
const TimingSource kStill{[] { return g_now; }, [](int64_t) {}};

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 5000000;
    Timing_SetSource(&kStill);
    Timing_Init();
  }
  void TearDown() override { Timing_SetSource(nullptr); }
};

TEST_F(FrameTimerTest, WithATargetTicksAreFixedSteps) {
  struct Case {
    double target;
    uint64_t step;
  };
  const Case cases[] = {{60, 16666}, {30, 33333}, {1, 1000000}, {1e-30, uint64_t(1e18)}};
  for (const Case& c : cases) {
    FrameTimer timer;
    g_now = 5000000 + 700;
    FrameTimer_SetFPS(timer, c.target);
    EXPECT_EQ(timer.last, 700u) << c.target;
    g_now += 123456;  // the clock does not matter
    FrameTimer_Tick(timer);
    FrameTimer_Tick(timer);
    EXPECT_EQ(timer.duration, c.step) << c.target;
    EXPECT_EQ(timer.accumulated, 2 * c.step) << c.target;
    EXPECT_EQ(FrameTimer_GetFPS(timer), c.target);
  }
}

TEST_F(FrameTimerTest, WithoutATargetTheClockIsMeasured) {
  FrameTimer timer;
  FrameTimer_SetFPS(timer, 0);
  EXPECT_EQ(timer.last, 0u);
  EXPECT_EQ(FrameTimer_GetFPS(timer), 30);  // nothing measured yet
  FrameTimer_Tick(timer);
  g_now += 20000;
  FrameTimer_Tick(timer);
  EXPECT_EQ(timer.duration, 20000u);
  EXPECT_DOUBLE_EQ(FrameTimer_GetFPS(timer), 50);
  // Paused, the time still passes but does not accumulate.
  const uint64_t before = timer.accumulated;
  timer.paused = true;
  g_now += 10000;
  FrameTimer_Tick(timer);
  EXPECT_EQ(timer.accumulated, before);
  FrameTimer_Reset(timer);
  EXPECT_FALSE(timer.paused);
  EXPECT_EQ(timer.accumulated, 0u);
  EXPECT_EQ(timer.duration, 0u);
}

}  // namespace
