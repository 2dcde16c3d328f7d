#include "platform/timing.h"

#include <time.h>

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

const TimingSource kRealSource{RealNow, RealSleepMs};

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

  void (*pump)() = (std::this_thread::get_id() == g_mainThread.load()) ? g_ports.messagePump : nullptr;
  for (;;) {
    if (pump) pump();
    const uint64_t now = Timing_Time();
    if (now >= end || now < start) return;
  }
}
