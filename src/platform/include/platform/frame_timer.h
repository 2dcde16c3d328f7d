// A frame timer: a target rate of frames per second and the time stamps of
// the frames it has ticked. The main frame timer paces second-generation
// games and holds the game speed that game code sets and reads.
#pragma once

#include <cstdint>

struct FrameTimer {
  uint64_t accumulated = 0;  // microseconds ticked while not paused
  uint64_t last = 0;         // time stamp of the last tick
  uint64_t duration = 0;     // length of the last tick
  double target = 0;         // frames per second; 0 or less measures real time
  bool paused = false;
};

// Restarts the timer at `rate`: nothing accumulated, the last time stamp now
// (0 when the rate is not above 0).
void FrameTimer_SetFPS(FrameTimer& timer, double rate);
// FrameTimer_SetFPS with the current target.
void FrameTimer_Reset(FrameTimer& timer);
// One frame: with a target the stamp advances by a fixed 1,000,000 / target
// microseconds (truncated); without one it is the clock.
void FrameTimer_Tick(FrameTimer& timer);
// The target when above 0; else the rate of the last tick; else 30.
double FrameTimer_GetFPS(const FrameTimer& timer);

FrameTimer& FrameTimer_Main();
