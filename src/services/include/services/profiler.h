// The runner's profiler: work is bracketed with begin and end calls naming
// a category and an id (0 builtin function, 1 script, 6 runner phase); the
// profiler keeps a call tree with call counts and times that leave out its
// own overhead, measures frames and steps, and either writes a text report
// ("-profiledump FILE SECONDS") or hands per-frame captures to a debugger.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

enum ProfilerCategory : int32_t { PROFILE_BUILTIN = 0, PROFILE_SCRIPT = 1, PROFILE_PHASE = 6 };

// Runner phases (category 6).
enum ProfilerPhase : int32_t {
  PHASE_HANDLE_COLLISION = 0,
  PHASE_HANDLE_STEP = 4,
  PHASE_HANDLE_INSTANCE_MOVEMENT = 5,
  PHASE_HANDLE_ALARM = 8,
  PHASE_HANDLE_OTHER = 10,
  PHASE_PARTICLE_UPDATE = 11,
  PHASE_DRAW_ROOM = 12,
  PHASE_SOUND_TICK = 17,
  PHASE_PROCESS_MESSAGES = 18,
  PHASE_ROOM_SPEED_SYNC = 20,
  PHASE_DO_A_STEP = 21,
};
// The phase's name, "<?>" outside 0..26.
const char* Profiler_PhaseName(int32_t id);

// The profiler's clock: tests replace it (unset: the timing clock).
struct ProfilerSources {
  uint64_t (*now)() = nullptr;  // microseconds
};
ProfilerSources& Profiler_Sources();

// A path: dump mode, enabled, the report rewritten every `interval` seconds
// (0: only at the end of the run); a path without a folder goes into the save
// area. No path: capture mode for a debugger unless `secondGeneration`.
void Profiler_Init(const char* path, int32_t interval, bool secondGeneration);
void Profiler_Enable(bool on);
void Profiler_Suspend(bool on);
// True between a frame's start and end while enabled and not suspended:
// callers test it before Profiler_Begin and Profiler_End.
bool Profiler_Sampling();
void Profiler_BeginFrame();
void Profiler_EndFrame();
void Profiler_BeginStep();
void Profiler_EndStep();
void Profiler_Begin(int32_t category, int32_t id);
void Profiler_End();
// Closes the innermost marker when sampling (the scope exit of a pass).
void Profiler_EndIfActive();
// Writes the text report to the dump path; false when it cannot be opened.
bool Profiler_Dump();
// The report's text (the dump writes it).
std::string Profiler_Report();
// The capture for a debugger: the profile since the last capture (little-
// endian s32/f32/u32 words as the debugger reads them), then a reset; a
// single s32 0 during a frame or before any frame.
std::vector<uint8_t> Profiler_WriteCapture();
// At shut-down: the last report in dump mode, then everything freed.
void Profiler_Shutdown();
bool Profiler_DumpMode();
