#include "platform/frame_timer.h"

#include "platform/timing.h"

void FrameTimer_SetFPS(FrameTimer& timer, double rate) {
  timer.target = rate;
  timer.accumulated = 0;
  timer.duration = 0;
  timer.paused = false;
  timer.last = rate > 0 ? Timing_Time() : 0;
}

void FrameTimer_Reset(FrameTimer& timer) { FrameTimer_SetFPS(timer, timer.target); }

void FrameTimer_Tick(FrameTimer& timer) {
  uint64_t now = Timing_Time();
  if (timer.target > 0) {
    // A rate far below one frame a second would overflow the step.
    const double step = 1000000.0 / timer.target;
    now = timer.last + (step < 1e18 ? static_cast<uint64_t>(step) : uint64_t(1e18));
  }
  timer.duration = now - timer.last;
  if (!timer.paused) timer.accumulated += timer.duration;
  timer.last = now;
}

double FrameTimer_GetFPS(const FrameTimer& timer) {
  if (timer.target > 0) return timer.target;
  if (timer.duration > 0) return 1000000.0 / static_cast<double>(timer.duration);
  return 30;
}

FrameTimer& FrameTimer_Main() {
  static FrameTimer timer;
  return timer;
}
