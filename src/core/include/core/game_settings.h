// The running game's settings that many areas read: which generation of
// the runtime it was made for, its speed, version and feature flags, and
// whether the run is headless. The loader fills the record from the game
// file's header and the command line before any game code runs; every other
// area only reads it, so these facts need no hook of their own.
#pragma once

#include <cstdint>

struct GameSettings {
  bool secondGeneration = false;  // layers and cameras; depth kept on a change of object
  bool objectScript = false;      // room creation code runs on the global object
  bool headless = false;          // exit after the first room's creation code
  int32_t majorVersion = 0;       // the version of the runtime the game was made with
  double gameSpeed = 0.0;         // frames a second the header asks for; 0: not given
  int64_t featureFlags = -1;      // the header's feature bits; -1: none given
};

const GameSettings& Game_Settings();
// For the loader, and for tests that play a game of one kind or another.
GameSettings& Game_SettingsToFill();

// ---------------------------------------------------------------------------
// The game's clock
// ---------------------------------------------------------------------------

// The rate the game counts its time in, in frames a second: in
// second-generation games the main frame timer's (its target, which the
// header, game_set_speed and room_speed set; without one the last frame's),
// otherwise the current room's speed; 30 when no room is current. Sound
// fades, particle effects, skeleton animations, physics steps and room_speed
// all count by it.
double Game_FrameRate();
// The world points this at the speed of the room it makes current (null:
// none), so the clock follows every change of room and of room speed.
void Game_SetRoomSpeedSource(const int32_t* speed);
// Frames the loop ran in the last whole second (0 before the first second
// ends); the frame loop counts them.
int32_t Game_FramesLastSecond();
void Game_SetFramesLastSecond(int32_t frames);
