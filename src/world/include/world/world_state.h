// Run-wide settings and state the world shares with the frame loop.
#pragma once

#include <cstdint>

#include "core/game.h"

// Pending room codes, consulted after every pass of the step: -1 nothing; a
// room index switches at the end of the frame; the others end or restart
// the game.
inline constexpr int32_t PENDING_NONE = -1;
inline constexpr int32_t PENDING_END_GAME = -100;
inline constexpr int32_t PENDING_RESTART_GAME = -200;
inline constexpr int32_t PENDING_ABORT = -400;

// The pending room code: the one place every part of the program asks for a
// room change or the game's end.
int32_t& World_PendingRoom();

// Microseconds between the previous step and this one (the frame's step
// writes it).
int64_t& World_DeltaTime();

// The run's step count: the frame counts it, room drawing reads it, saved
// games keep it.
int64_t& World_StepCount();
// The draw-event switch (draw_enable_drawevent): off, the frame neither draws
// the room nor presents; saved games keep it.
bool& World_DrawEvents();
