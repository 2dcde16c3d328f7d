#include "platform/timing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A clock that moves only when read (by `tick`) or slept on.
struct FakeClock {
  static inline uint64_t now = 1000000;
  static inline int64_t tick = 50;
  static inline int reads = 0;
  static inline std::vector<int64_t> sleeps;
  static inline int64_t jumpAfterSleep = 0;  // added to the clock after each sleep

  static uint64_t Now() {
    ++reads;
    now += static_cast<uint64_t>(tick);
    return now;
  }
  static void SleepMs(int64_t ms) {
    sleeps.push_back(ms);
    now += static_cast<uint64_t>(ms * 1000 + jumpAfterSleep);
  }
  // Naps wake `napLate` microseconds after they were due (those of more
  // than 100 us `longNapLate`, when that is set), the one at `heldUpNap` in
  // `naps` `heldUpBy` more; `napEnded` is when the last woke.
  static inline std::vector<int64_t> naps;
  static inline int64_t napLate = 0;
  static inline int64_t longNapLate = -1;
  static inline int heldUpNap = -1;
  static inline int64_t heldUpBy = 0;
  static inline uint64_t napEnded = 0;
  static inline std::vector<uint64_t> napStarts;  // the clock as each nap began
  static void NapUs(int64_t us) {
    const bool heldUp = int(naps.size()) == heldUpNap;
    naps.push_back(us);
    napStarts.push_back(now);
    const int64_t late = us > 100 && longNapLate >= 0 ? longNapLate : napLate;
    now += static_cast<uint64_t>(us + late + (heldUp ? heldUpBy : 0));
    napEnded = now;
  }
};
const TimingSource kFake{FakeClock::Now, FakeClock::SleepMs};
const TimingSource kFakeWithNaps{FakeClock::Now, FakeClock::SleepMs, FakeClock::NapUs};

int g_pumps = 0;
uint64_t g_lastPumpAt = 0;  // the clock at the latest pump
void Pump() {
  ++g_pumps;
  g_lastPumpAt = FakeClock::now;
}

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::now = 1000000;
    FakeClock::tick = 50;
    FakeClock::sleeps.clear();
    FakeClock::jumpAfterSleep = 0;
    FakeClock::naps.clear();
    FakeClock::napLate = 0;
    FakeClock::heldUpNap = -1;
    FakeClock::longNapLate = -1;
    g_pumps = 0;
    Timing_SetSource(&kFake);
    Timing_SetSleepMargin(10);
    Timing_MarkMainThread();
    Timing_Ports().messagePump = Pump;
    FakeClock::reads = 0;
  }
  void TearDown() override {
    Timing_Ports().messagePump = nullptr;
    Timing_SetSleepMargin(10);
    Timing_SetSource(nullptr);
  }
  // Waits `us` and returns the fake time that passed.
  static uint64_t Waited(int64_t us) {
    const uint64_t before = FakeClock::now;
    Timing_Wait(us);
    return FakeClock::now - before;
  }
  // Waits `us` (20 ms or so) on a clock of 1 us ticks: the wait ends within
  // a tick of its end, having spun at most `spin` us after its last nap.
  static void WaitEndsOnTimeSpinningAtMost(uint64_t spin, int64_t us = 20000) {
    const uint64_t started = FakeClock::now;
    const uint64_t waited = Waited(us);
    EXPECT_GE(waited, uint64_t(us));
    EXPECT_LT(waited, uint64_t(us) + 2u);
    EXPECT_LE(started + waited - FakeClock::napEnded, spin);
  }
  // Waits of lengths that leave each remainder of the short naps' steps,
  // where long naps wake 600 us late and short ones 10 us: the long naps'
  // stretch is napped in short steps, none shorter than 50 us, and each wait
  // ends on time, spinning only the short naps' lateness and what is left
  // below the shortest nap.
  static void ExpectTheLongNapsStretchNappedInShortSteps() {
    for (int64_t us = 20000; us < 20000 + 120; us += 7) {
      SCOPED_TRACE(::testing::Message() << "a wait of " << us << " us");
      FakeClock::naps.clear();
      FakeClock::napStarts.clear();
      const uint64_t end = FakeClock::now + 1 + uint64_t(us);  // the wait reads the clock once as it starts
      WaitEndsOnTimeSpinningAtMost(10u + 50u + 50u + 10u, us);
      ASSERT_GE(FakeClock::naps.size(), 3u);
      EXPECT_LE(FakeClock::naps.back(), 100);
      EXPECT_LE(FakeClock::naps[FakeClock::naps.size() - 2], 100);
      // No short nap of less than 50 us: it would save less spinning than it
      // risks (the long naps' stretch is 600 + 50 us).
      for (size_t k = 0; k < FakeClock::naps.size(); ++k) {
        if (end - FakeClock::napStarts[k] <= 650) {
          EXPECT_GE(FakeClock::naps[k], 50) << "nap " << k;
        }
      }
    }
  }
};

TEST_F(TimingTest, WaitIsCappedAtThreeSeconds) {
  const uint64_t waited = Waited(5000000);
  EXPECT_EQ(FakeClock::sleeps, std::vector<int64_t>{2990});
  EXPECT_GE(waited, 3000000u);
  EXPECT_LT(waited, 3000000u + 200u);
}

TEST_F(TimingTest, WaitShorterThanTheMarginOnlySpins) {
  const uint64_t waited = Waited(8000);
  EXPECT_TRUE(FakeClock::sleeps.empty());
  EXPECT_GE(waited, 8000u);
  EXPECT_LT(waited, 8000u + 200u);
  EXPECT_GT(g_pumps, 100);  // pumped on every turn of the spin
}

TEST_F(TimingTest, SleepsUpToTheMarginThenSpins) {
  struct Case {
    int64_t marginMs;
    int64_t us;
    std::vector<int64_t> sleeps;
  };
  const Case cases[] = {
      {10, 25000, {15}},      {10, 10999, {}},  // (10999 - 10000) / 1000 truncates to 0
      {0, 20000, {20}},       {-5, 1000, {1}},  // a negative margin never sleeps past the end
      {1 << 30, 2000000, {}},                   // a huge margin neither overflows nor sleeps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "margin " << c.marginMs << " ms, wait " << c.us << " us");
    FakeClock::sleeps.clear();
    Timing_SetSleepMargin(c.marginMs);
    const uint64_t waited = Waited(c.us);
    EXPECT_EQ(FakeClock::sleeps, c.sleeps);
    EXPECT_GE(waited, static_cast<uint64_t>(c.us));
  }
}

// The margin is napped in short steps, not spun: a 33 ms frame's wait
// sleeps 23 ms on the timer, then naps a few dozen times at most, and still
// ends on time.
TEST_F(TimingTest, TheMarginIsNappedInShortStepsAndEndsOnTime) {
  Timing_SetSource(&kFakeWithNaps);
  const uint64_t waited = Waited(33333);
  EXPECT_EQ(FakeClock::sleeps, std::vector<int64_t>{23});
  ASSERT_FALSE(FakeClock::naps.empty());
  int64_t napped = 0;
  for (int64_t nap : FakeClock::naps) {
    EXPECT_GT(nap, 0);
    EXPECT_LE(nap, 1000);
    napped += nap;
  }
  EXPECT_GT(napped, 8000);  // most of the 10 ms margin
  EXPECT_GE(waited, 33333u);
  EXPECT_LT(waited, 33333u + 200u);
  EXPECT_LT(FakeClock::naps.size(), 60u);
}

// The window is pumped once a wait, after the last nap, as the spun stretch
// begins (what came during the margin is taken before the next step), never
// on the stretch's turns, and the wait still ends within a clock tick; a
// fine tick makes the stretch many turns long. Margins of every size pump
// once.
TEST_F(TimingTest, TheWindowIsPumpedOnceAsTheSpunStretchBegins) {
  Timing_SetSource(&kFakeWithNaps);
  for (int64_t marginMs : {10, 2, 100}) {
    for (int64_t tick : {1, 10, 50}) {
      SCOPED_TRACE(::testing::Message() << "margin " << marginMs << " ms, clock tick " << tick << " us");
      Timing_SetSleepMargin(marginMs);
      FakeClock::tick = tick;
      FakeClock::naps.clear();
      g_pumps = 0;
      FakeClock::reads = 0;
      const uint64_t waited = Waited(33333);
      EXPECT_GE(waited, 33333u);
      EXPECT_LT(waited, 33333u + 2u * uint64_t(tick));
      EXPECT_EQ(g_pumps, 1);
      EXPECT_GE(g_lastPumpAt, FakeClock::napEnded);
      if (tick == 1) {
        EXPECT_GT(FakeClock::reads, 40);  // the stretch (50 us at least) was many turns
      }
    }
  }
}

// Naps that wake late teach the wait to stop napping earlier: however late
// they wake, the wait ends within a clock tick of its end, and waits go on
// napping.
TEST_F(TimingTest, NapsThatWakeLateLeaveALongerSpin) {
  Timing_SetSource(&kFakeWithNaps);
  for (int64_t late : {0, 300, 900, 1500}) {
    SCOPED_TRACE(::testing::Message() << "naps " << late << " us late");
    FakeClock::napLate = late;
    for (int i = 0; i < 3; ++i) {
      FakeClock::naps.clear();
      const uint64_t waited = Waited(20000);
      EXPECT_GE(waited, 20000u);
      if (i > 0) {
        EXPECT_LT(waited, 20000u + 2u * uint64_t(FakeClock::tick));
      }
      EXPECT_FALSE(FakeClock::naps.empty());
    }
  }
}

// One nap held up for long (a busy processor), the last of a wait, among
// punctual ones leaves the waits after it spinning no longer than the
// punctual naps ask, and they still end on time.
TEST_F(TimingTest, OneLateNapLeavesNoLongSpinBehind) {
  Timing_SetSource(&kFakeWithNaps);
  FakeClock::tick = 1;
  FakeClock::napLate = 10;
  for (int i = 0; i < 3; ++i) Waited(20000);  // every nap kept is punctual
  FakeClock::naps.clear();
  Waited(20000);
  FakeClock::heldUpNap = int(FakeClock::naps.size()) - 1;
  FakeClock::heldUpBy = 1500;
  FakeClock::naps.clear();
  Waited(20000);
  ASSERT_EQ(int(FakeClock::naps.size()), FakeClock::heldUpNap + 1);
  FakeClock::heldUpNap = -1;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(::testing::Message() << "wait " << i << " after the late nap");
    WaitEndsOnTimeSpinningAtMost(10u + 50u + 10u);
  }
}

// Where naps of a millisecond wake late (a busy processor) and short ones
// do not, the stretch the long naps leave is napped in short steps and only
// the short naps' lateness is spun (and what is left below the shortest
// nap), the wait still ending on time.
TEST_F(TimingTest, TheLongNapsStretchIsNappedInShortSteps) {
  Timing_SetSource(&kFakeWithNaps);
  FakeClock::tick = 1;
  FakeClock::napLate = 10;
  FakeClock::longNapLate = 600;
  for (int i = 0; i < 40; ++i) Waited(20000);  // both kinds of nap learnt
  ExpectTheLongNapsStretchNappedInShortSteps();
}

// Short naps that woke very late leave a stretch longer than the long naps
// leave, so no wait has room for a short nap: once they wake on time again,
// that lateness is forgotten within a second of waits, and the waits nap
// the long naps' stretch in short steps again instead of spinning it.
TEST_F(TimingTest, ShortNapsThatWokeVeryLateAreTakenAgainOnceOnTime) {
  Timing_SetSource(&kFakeWithNaps);
  FakeClock::tick = 1;
  FakeClock::longNapLate = 600;
  FakeClock::napLate = 1900;
  for (int i = 0; i < 40; ++i) Waited(20000);
  FakeClock::napLate = 10;
  for (int i = 0; i < 40; ++i) Waited(20000);
  ExpectTheLongNapsStretchNappedInShortSteps();
}

TEST_F(TimingTest, ZeroOrNegativeWaitReturnsAtOnce) {
  for (int64_t us : {0, -1, -5000000}) {
    Timing_Wait(us);
    Timing_Sleep(us);
  }
  EXPECT_EQ(FakeClock::reads, 0);
  EXPECT_EQ(g_pumps, 0);
  EXPECT_TRUE(FakeClock::sleeps.empty());
}

TEST_F(TimingTest, ClockGoingBackwardsEndsTheWait) {
  FakeClock::jumpAfterSleep = -500000;  // the sleep lands before the start
  Timing_Wait(100000);
  EXPECT_EQ(FakeClock::sleeps, std::vector<int64_t>{90});
}

TEST_F(TimingTest, OnlyTheMainThreadPumps) {
  std::thread worker([] { Timing_Wait(5000); });
  worker.join();
  EXPECT_EQ(g_pumps, 0);
  Timing_Wait(5000);
  EXPECT_GT(g_pumps, 0);
}

TEST_F(TimingTest, TimeCountsFromInit) {
  FakeClock::tick = 0;
  Timing_Init();
  FakeClock::now += 1234;
  EXPECT_EQ(Timing_Time(), 1234u);
}

TEST(RealClockTest, TimeNeverGoesBackwards) {
  Timing_Init();
  uint64_t last = Timing_Time();
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = Timing_Time();
    ASSERT_GE(now, last);
    last = now;
  }
  Timing_Wait(200);  // short real wait: returns
  EXPECT_GE(Timing_Time(), 200u);
}

TEST(SleepMarginTest, KeepsTheValueSet) {
  Timing_SetSleepMargin(4);
  EXPECT_EQ(Timing_GetSleepMargin(), 4);
  Timing_SetSleepMargin(10);
  EXPECT_EQ(Timing_GetSleepMargin(), 10);
}

}  // namespace
