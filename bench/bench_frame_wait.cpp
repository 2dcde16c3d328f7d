// The frame's wait on the real clock: 30 frames a second, each with a little
// work before its wait, paced by Timing_Wait (naps through the sleep margin)
// and by the reference, the same sleep followed by a spin through the whole
// margin. Both rounds run one after the other in the same process; compare
// their CPU time per frame, the wait's own share of it (wait_cpu_us) and how
// far past its due time each frame starts (late_*_us counters: mean, median,
// 99th percentile and worst).
#include <benchmark/benchmark.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/timing.h"

namespace {

constexpr int64_t kFrameUs = 33333;
constexpr int64_t kWorkUs = 1000;

uint64_t ClockUs(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}
uint64_t NowUs() { return ClockUs(CLOCK_MONOTONIC); }

void Spin(int64_t us) {
  const uint64_t end = NowUs() + uint64_t(us);
  while (NowUs() < end) {
  }
}

// The wait as a spin through the margin: sleep to the margin, then read the
// clock until the end.
void SpinThroughMargin(int64_t us) {
  const uint64_t end = NowUs() + uint64_t(us);
  const int64_t ms = (us - Timing_GetSleepMargin() * 1000) / 1000;
  if (ms > 0) {
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
  }
  while (NowUs() < end) {
  }
}

void PaceFrames(benchmark::State& state, void (*wait)(int64_t)) {
  Timing_Init();
  std::vector<double> late;
  uint64_t waitCpuUs = 0;
  uint64_t due = NowUs() + kFrameUs;
  for (auto _ : state) {
    Spin(kWorkUs);
    const uint64_t now = NowUs();
    const uint64_t cpuBefore = ClockUs(CLOCK_THREAD_CPUTIME_ID);
    wait(due > now ? int64_t(due - now) : 0);
    waitCpuUs += ClockUs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    const uint64_t started = NowUs();
    late.push_back(double(int64_t(started - due)));
    due = std::max(due + kFrameUs, started);
  }
  std::sort(late.begin(), late.end());
  double sum = 0;
  for (double l : late) sum += l;
  state.counters["late_mean_us"] = late.empty() ? 0 : sum / double(late.size());
  state.counters["late_p50_us"] = late.empty() ? 0 : late[late.size() / 2];
  state.counters["late_p99_us"] = late.empty() ? 0 : late[std::min(late.size() - 1, late.size() * 99 / 100)];
  state.counters["late_max_us"] = late.empty() ? 0 : late.back();
  state.counters["wait_cpu_us"] = late.empty() ? 0 : double(waitCpuUs) / double(late.size());
}

// The window's pump as the X11 layer runs it with nothing queued: a look at
// how many bytes wait on the display's socket.
struct DisplaySocket {
  int ends[2] = {-1, -1};
  DisplaySocket() { socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }
  ~DisplaySocket() {
    close(ends[0]);
    close(ends[1]);
  }
};
DisplaySocket g_display;
int64_t g_pumps = 0;
void CheckTheDisplay() {
  int queued = 0;
  ioctl(g_display.ends[0], FIONREAD, &queued);
  benchmark::DoNotOptimize(queued);
  ++g_pumps;
}

void BM_FrameWait_Naps(benchmark::State& state) { PaceFrames(state, Timing_Wait); }
// The wait on the main thread with the window's pump bound, as the client
// runs it: the CPU a frame and the pumps a frame.
void BM_FrameWait_NapsPumpingTheWindow(benchmark::State& state) {
  Timing_MarkMainThread();
  Timing_Ports().messagePump = CheckTheDisplay;
  g_pumps = 0;
  PaceFrames(state, Timing_Wait);
  Timing_Ports().messagePump = nullptr;
  state.counters["pumps_per_frame"] = double(g_pumps) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FrameWait_NapsPumpingTheWindow)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
void BM_FrameWait_SpinReference(benchmark::State& state) { PaceFrames(state, SpinThroughMargin); }
BENCHMARK(BM_FrameWait_Naps)->Iterations(90)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameWait_SpinReference)
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
