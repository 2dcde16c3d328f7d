// The game's run: starting it in its first room, one frame at a time in the
// fixed order of passes, room switches at the end of the frame, ending it.
#pragma once

#include <cstdint>

#include "platform/ports.h"

// The frame's ports: the passes other areas run, in the frame's order. An
// unset port does nothing.
#define FRAME_PORTS(PORT)                                                                        \
  PORT(garbageCollect, nullptr, void())     /* the object collector, first in each step */       \
  PORT(queuedLoads, nullptr, void())        /* a saved game queued last step, right after */     \
  PORT(inputUpdate, nullptr, void())        /* input state for this step */                      \
  PORT(platformTick, nullptr, void())       /* the platform services' share, right after */      \
  PORT(keyboardEvents, nullptr, void())                                                          \
  PORT(joystickEvents, nullptr, void())                                                          \
  PORT(mouseEvents, nullptr, void())                                                             \
  PORT(networkPoll, nullptr, void())                                                             \
  PORT(steamCallbacks, nullptr, void())     /* the store's callbacks, after the network poll */  \
  PORT(asyncRequests, nullptr, void())                                                           \
  PORT(collisionEvents, nullptr, void())    /* the collision pass */                             \
  PORT(particles, nullptr, void())                                                               \
  PORT(soundTick, nullptr, void())          /* once per frame, after the step */                 \
  PORT(gameEnd, nullptr, void())            /* the game ends (sounds stop) */                    \
  PORT(beginGraphicsFrame, nullptr, bool())                                                      \
  PORT(drawRoom, nullptr, void())           /* the draw passes */                                \
  PORT(usageReport, nullptr, void())        /* after the first step's drawing (it sends once) */ \
  PORT(drawVirtualKeys, nullptr, void())    /* over the frame, after the step */                 \
  PORT(endGraphicsFrame, nullptr, void(bool present))                                            \
  /* A game restart, between the end of the old game and the start of the new: */                \
  /* what the old game made and nothing frees at its end goes. */                                \
  PORT(releaseGameData, nullptr, void())                                                         \
  /* The remote debugger: served at the end of every frame; while it holds the */                \
  /* game, the frame runs no step and draws nothing. */                                          \
  PORT(debuggerUpdate, nullptr, void())                                                          \
  PORT(debuggerHolds, nullptr, bool())

struct FrameServices {
  // Not ports: tests replace the clock and the wait to run frames without
  // pacing.
  uint64_t (*now)() = nullptr;         // microseconds; default: the timing clock
  void (*wait)(int64_t us) = nullptr;  // default: the timing layer's precise wait
  FRAME_PORTS(VESK_PORT_MEMBER)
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
