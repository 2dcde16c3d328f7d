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
