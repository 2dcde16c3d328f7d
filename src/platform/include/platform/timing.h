// The microsecond clock and the precise timed wait.
#pragma once

#include <cstdint>

#include "platform/ports.h"

void Timing_Init();
// Microseconds since Timing_Init.
uint64_t Timing_Time();
// Waits `us` microseconds (at most 3 seconds): sleeps up to the sleep margin
// before the end; through the margin it naps in short steps and spins only
// for the last stretch, as long as naps have been found to wake late,
// pumping window messages once as that stretch begins on the main thread.
void Timing_Wait(int64_t us);
inline void Timing_Sleep(int64_t us) { Timing_Wait(us); }

// Sleep margin in milliseconds (default 10).
void Timing_SetSleepMargin(int64_t ms);
int64_t Timing_GetSleepMargin();

// What the wait asks of the window layer above: its message pump, which the
// runner binds, run only on the main thread.
#define TIMING_PORTS(PORT) PORT(messagePump, nullptr, void())

struct TimingPorts {
  TIMING_PORTS(VESK_PORT_MEMBER)
};
TimingPorts& Timing_Ports();
void Timing_MarkMainThread();

// Tests replace the clock and the sleeps: null restores the real ones. A
// source without naps spins through the whole margin.
struct TimingSource {
  uint64_t (*now)();                 // microseconds, monotonic
  void (*sleepMs)(int64_t);          // a coarse sleep
  void (*napUs)(int64_t) = nullptr;  // a short, exact sleep in the margin
};
void Timing_SetSource(const TimingSource* source);
