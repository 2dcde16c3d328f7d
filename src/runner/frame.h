// The game's run: starting it in its first room, one frame at a time in the
// fixed order of passes, room switches at the end of the frame, ending it.
#pragma once

#include <cstdint>

// The frame's test seams: tests replace the clock and the wait to run frames
// without pacing, and look at a finished frame before it is presented. The
// passes themselves are the areas' own calls, made in order by the frame.
struct FrameServices {
  uint64_t (*now)() = nullptr;         // microseconds; default: the timing clock
  void (*wait)(int64_t us) = nullptr;  // default: the timing layer's precise wait
  void (*drawn)() = nullptr;           // the frame is drawn; its overlay and present follow
};
FrameServices& Frame_Services();

// Enters the first room of the room order.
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
// The frame on the screen: begun before the step (the window cleared), ended
// after it with the debug overlay over it, and presented when asked.
bool Runner_BeginGraphicsFrame();
void Runner_EndGraphicsFrame(bool present);

// The main loop begins: the frame clock, the one-second window of the
// frame count and the step's previous time start from now, with no frames
// counted yet.
void Runner_RestartFrameTiming();
// Frames counted in the last whole second.
int32_t Runner_FPS();
// The frames a second the loop paces at (the room speed, or the frame timer's target).
int32_t Runner_TargetFrameRate();
// The wait of the last frame in microseconds (before pacing was applied).
int64_t Runner_LastWait();
