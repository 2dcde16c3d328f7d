#include "platform/timing.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace {

constexpr int64_t kMaxWaitUs = 3000000;
constexpr int64_t kMaxMarginMs = kMaxWaitUs / 1000;

uint64_t RealNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// A relative sleep on the monotonic clock, resumed after signals.
void RealSleepMs(int64_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
}

// A short sleep of the margin; the thread asks its timers to fire on time
// (the default slack of 50 us would be added to every nap).
void RealNapUs(int64_t us) {
  thread_local bool exactTimers = (prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0), true);
  (void)exactTimers;
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
  }
}

const TimingSource kRealSource{RealNow, RealSleepMs, RealNapUs};

// The margin is napped in steps of at most this long, so that naps that
// wake late teach the wait within the wait itself.
constexpr int64_t kNapStepUs = 1000;
// How late a nap wakes, as the waits have found it: the second latest of the
// last kNapsKept naps, so that one nap held up by a busy processor does not
// leave a long spin in every wait after it, while a timer that wakes late
// all the time lengthens the spin from its second nap on. The margin's naps
// stop that long (and a little more) before the end.
//
// That stretch is napped again in short steps, which wake far closer to
// their time than naps of a millisecond on a busy processor, and their own
// lateness, found the same way, is the last stretch, spun. A short nap
// saves no more spinning than its length and may still wake late: one of
// less than kShortestNapUs is not taken, so on an idle processor, where
// the naps' stretch is short, the wait spins it as before.
constexpr int64_t kShortNapStepUs = 100, kShortestNapUs = 50;
constexpr int64_t kSpinFloorUs = 50, kSpinCeilingUs = 2000;
constexpr int kNapsKept = 16;
// A nap noted more than this many waits ago no longer counts. Where short
// naps were found to wake very late, the stretch they leave can be too long
// for any short nap to fit before the end, so no wait would take one again
// to find that they wake on time once more: forgotten, the old lateness no
// longer makes every later wait spin through the whole of the long naps'
// stretch.
constexpr uint64_t kWaitsRemembered = 30;

class NapLateness {
 public:
  NapLateness() {
    for (auto& l : recent_) l.store(Entry(200, 0), std::memory_order_relaxed);
  }
  // Waits on several threads may note at once: each entry (the lateness and
  // the wait that noted it) is whole, which is all the estimate needs.
  void Note(int64_t lateUs, uint64_t wait) {
    const uint32_t at = next_.fetch_add(1, std::memory_order_relaxed) % kNapsKept;
    recent_[at].store(Entry(std::clamp<int64_t>(lateUs, 0, kSpinCeilingUs), wait), std::memory_order_relaxed);
  }
  // Of the naps noted in the last kWaitsRemembered waits before `wait`.
  int64_t SecondLatest(uint64_t wait) const {
    int64_t latest = 0, second = 0;
    for (const auto& entry : recent_) {
      const uint64_t e = entry.load(std::memory_order_relaxed), notedIn = e >> kWaitShift;
      if (notedIn < wait && wait - notedIn > kWaitsRemembered) continue;  // a wait begun later may note first
      const int64_t l = static_cast<int64_t>(e & kLatenessMask);
      if (l > latest) {
        second = latest;
        latest = l;
      } else if (l > second) {
        second = l;
      }
    }
    return second;
  }

 private:
  static constexpr int kWaitShift = 12;  // the ceiling fits below
  static constexpr uint64_t kLatenessMask = (uint64_t{1} << kWaitShift) - 1;
  static uint64_t Entry(int64_t lateUs, uint64_t wait) { return (wait << kWaitShift) | static_cast<uint64_t>(lateUs); }
  std::atomic<uint64_t> recent_[kNapsKept];
  std::atomic<uint32_t> next_{0};
};
NapLateness g_napLateness, g_shortNapLateness;

// How long before the end naps of this kind must stop.
int64_t StretchBefore(const NapLateness& naps, uint64_t wait) {
  return std::clamp(naps.SecondLatest(wait) + kSpinFloorUs, kSpinFloorUs, kSpinCeilingUs);
}
// The napped waits begun so far, the age of a nap noted.
std::atomic<uint64_t> g_nappedWaits{0};

std::atomic<const TimingSource*> g_source{&kRealSource};
std::atomic<uint64_t> g_start{0};
std::atomic<int64_t> g_sleepMarginMs{10};
// Bound and read on the main thread only.
TimingPorts g_ports;
std::atomic<std::thread::id> g_mainThread{};

const TimingSource& Source() { return *g_source.load(std::memory_order_acquire); }

}  // namespace

void Timing_Init() {
  g_start.store(Source().now(), std::memory_order_relaxed);
  if (g_mainThread.load() == std::thread::id{}) Timing_MarkMainThread();
}

uint64_t Timing_Time() { return Source().now() - g_start.load(std::memory_order_relaxed); }

void Timing_SetSleepMargin(int64_t ms) { g_sleepMarginMs.store(ms, std::memory_order_relaxed); }
int64_t Timing_GetSleepMargin() { return g_sleepMarginMs.load(std::memory_order_relaxed); }

TimingPorts& Timing_Ports() { return g_ports; }
void Timing_MarkMainThread() { g_mainThread.store(std::this_thread::get_id()); }

void Timing_SetSource(const TimingSource* source) {
  const TimingSource* next = (source && source->now && source->sleepMs) ? source : &kRealSource;
  g_source.store(next, std::memory_order_release);
  g_start.store(next->now(), std::memory_order_relaxed);
}

void Timing_Wait(int64_t us) {
  if (us < 1) return;
  if (us > kMaxWaitUs - 1) us = kMaxWaitUs;

  const TimingSource& source = Source();
  const uint64_t start = Timing_Time();
  const uint64_t end = start + static_cast<uint64_t>(us);

  // A negative margin would sleep past the end, a huge one would overflow.
  int64_t margin = Timing_GetSleepMargin();
  if (margin < 0) margin = 0;
  if (margin > kMaxMarginMs) margin = kMaxMarginMs;
  const int64_t ms = (us - margin * 1000) / 1000;
  if (ms > 0) source.sleepMs(ms);

  // Without naps the whole margin is spun, pumping on every turn.
  void (*pump)() = (std::this_thread::get_id() == g_mainThread.load()) ? g_ports.messagePump : nullptr;
  if (source.napUs == nullptr) {
    for (;;) {
      if (pump) pump();
      const uint64_t now = Timing_Time();
      if (now >= end || now < start) return;
    }
  }

  const uint64_t wait = g_nappedWaits.fetch_add(1, std::memory_order_relaxed) + 1;
  // The margin: nap while more than the naps' stretch is left, nap that in
  // short steps, and spin through the short naps' stretch, so the wait ends
  // as exactly as a spin through the whole margin would end it while the
  // processor is idle.
  for (;;) {
    const uint64_t now = Timing_Time();
    if (now >= end || now < start) {
      if (pump) pump();  // the naps reached the end: the margin's one pump
      return;
    }
    const int64_t left = static_cast<int64_t>(end - now);
    const int64_t stretch = StretchBefore(g_napLateness, wait), last = StretchBefore(g_shortNapLateness, wait);
    NapLateness* kind = &g_napLateness;
    int64_t nap = std::min(left - stretch, kNapStepUs);
    if (left <= stretch) {
      kind = &g_shortNapLateness;
      nap = left - last < kShortestNapUs ? 0 : std::min(left - last, kShortNapStepUs);
    }
    if (nap <= 0) break;
    source.napUs(nap);
    const uint64_t woke = Timing_Time();
    if (woke >= now) kind->Note(static_cast<int64_t>(woke - now) - nap, wait);
  }
  // The window is pumped once, as the last stretch begins: what came during
  // the margin is still taken before the next step, and a pump (an X11
  // round of queue checks) before every nap or on every turn of the spin
  // is most of the margin's cost. The stretch reads only the clock.
  if (pump) pump();
  for (;;) {
    const uint64_t now = Timing_Time();
    if (now >= end || now < start) return;
  }
}
