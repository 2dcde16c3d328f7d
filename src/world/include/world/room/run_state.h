// The run's state: what the world shares with the frame loop (the pending
// room, the step's count and time, the draw-event switch), and the
// runner-wide values game code reads and writes as global variables (score,
// lives, views, the game's names and folders).
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"
#include "core/value.h"

// =====================================================================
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

// ============================================================================
// Global values
//
// Runner-wide state that game code reads and writes as variables of the
// global group (room, game, views, input, time, errors); the group itself is
// registered by the runner (world/world_run.h).

// Runner-wide values behind the group, at their start values. The runner
// puts them back at global set-up (GlobalVariables_Init) and resets the game
// part at game start (GlobalVariables_ResetForGame). The event being
// dispatched is not here: event_type, event_number and event_object read the
// current-event context that dispatch keeps (Error_State().context).
struct GlobalGameState {
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;
  int32_t cursorSprite = -1;
  bool showScore = true, showLives = false, showHealth = false;
  std::string captionScore, captionLives, captionHealth = "Health: ";
  int32_t viewCurrent = 0;
  int32_t gameId = 0;
  std::string gameDisplayName = "Made with Korvidane: Vantre";
  std::string gameProjectName;
  std::string workingDirectory;
  bool workingDirectorySet = false;
  std::string saveArea, tempDirectory, programDirectory;
  int32_t fontTexturePageSize = 1024;
  float fpsReal = 0;  // the frames counted in the last second are the frame's own (Game_FramesLastSecond)
};
GlobalGameState& Global_State();

// What setters of whole numbers take: the nearest (halves to even), clamped
// to 32 bits; 0 for a value that is not finite.
int32_t Variable_Nearest(RValue* v);
