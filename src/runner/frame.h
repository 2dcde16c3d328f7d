// The game's run: starting it in its first room, one frame at a time in the
// fixed order of passes, room switches at the end of the frame, ending it.
#pragma once

#include <cstdint>

// What the frame takes from other layers. Unset members do nothing; tests
// replace the clock and the wait to run frames without pacing.
struct FrameServices {
  uint64_t (*now)() = nullptr;            // microseconds; default: the timing clock
  void (*wait)(int64_t us) = nullptr;     // default: the timing layer's precise wait
  void (*garbageCollect)() = nullptr;     // the object collector, first in each step
  void (*queuedLoads)() = nullptr;        // a saved game queued last step, right after
  void (*inputUpdate)() = nullptr;        // input state for this step
  void (*platformTick)() = nullptr;       // the platform services' share, right after
  void (*keyboardEvents)() = nullptr;
  void (*joystickEvents)() = nullptr;
  void (*mouseEvents)() = nullptr;
  void (*networkPoll)() = nullptr;
  void (*steamCallbacks)() = nullptr;     // the store's callbacks, after the network poll
  void (*asyncRequests)() = nullptr;
  void (*collisionEvents)() = nullptr;    // the collision pass
  void (*particles)() = nullptr;
  void (*soundTick)() = nullptr;          // once per frame, after the step
  void (*gameEnd)() = nullptr;            // the game ends (sounds stop)
  bool (*beginGraphicsFrame)() = nullptr;
  void (*drawRoom)() = nullptr;           // the draw passes
  void (*usageReport)() = nullptr;        // after the first step's drawing (it sends once)
  void (*drawVirtualKeys)() = nullptr;    // over the frame, after the step
  void (*endGraphicsFrame)(bool present) = nullptr;
  // A game restart, between the end of the old game and the start of the new:
  // what the old game made and nothing frees at its end goes.
  void (*releaseGameData)() = nullptr;
  // The remote debugger: served at the end of every frame; while it holds the
  // game, the frame runs no step and draws nothing.
  void (*debuggerUpdate)() = nullptr;
  bool (*debuggerHolds)() = nullptr;
};
FrameServices& Frame_Services();

// Fills the world's settings from the game header and enters the first
// room of the room order.
void Runner_StartGame();
// Leaves the game's last room and frees the run-time rooms; sounds stop and
// the objects of object scripts are collected.
void Runner_EndGame();
// One frame: pacing, the step, drawing, then the pending room code is acted
// on. Returns the frame rate it ran at.
int32_t Runner_Frame();
// One step: the passes of every active instance in their fixed order.
void Runner_Step();
int32_t Runner_CurrentRoom();

// Microseconds between the last two steps.
int64_t Runner_DeltaTime();
// Frames counted in the last whole second.
int32_t Runner_FPS();
// The frames a second the loop paces at (the room speed, or the frame timer's target).
int32_t Runner_TargetFrameRate();
// The run's step count (room drawing, saved games).
int64_t Runner_StepCount();
void Runner_SetStepCount(int64_t count);
// The wait of the last frame in microseconds (before pacing was applied).
int64_t Runner_LastWait();
// Frame pacing on/off (on at start).
void Runner_SetFramePacing(bool on);
// The draw-event switch: off, the room is neither drawn nor presented.
void Runner_SetDrawEvents(bool on);
bool Runner_DrawEvents();
