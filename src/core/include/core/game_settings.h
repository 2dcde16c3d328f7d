// The running game's settings that many areas read: which generation of
// the runtime it was made for, its speed, version and feature flags, and
// whether the run is headless. The loader fills the record from the game
// file's header and the command line before any game code runs; every other
// area only reads it, so these facts need no hook of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameSettings {
  bool secondGeneration = false;  // layers and cameras; depth kept on a change of object
  bool objectScript = false;      // room creation code runs on the global object
  bool headless = false;          // exit after the first room's creation code
  int32_t majorVersion = 0;       // the version of the runtime the game was made with
  double gameSpeed = 0.0;         // frames a second the header asks for; 0: not given
  int64_t featureFlags = -1;      // the header's feature bits; -1: none given
  bool loaded = false;            // a game file's header has been read
  std::string gameName;           // the header's name of the game
  std::string configName;         // the game file's configuration name (os_get_config)
  int32_t versionMajor = 0;       // the game's own version, from its options' constants
  int32_t versionMinor = 0;
  int32_t steamAppId = 0;         // the store's app id; 0: the game has none
  bool usageReport = false;       // a second-generation header asking for the usage report
  // What the usage report says of the game: the header's usage value and
  // game identifier, and its version (major, minor, release, build).
  uint8_t usageValue[16] = {};
  uint8_t usageGameGuid[16] = {};
  int32_t gameVersion[4] = {};
  // Where the run is: the game file, its folder and the runner's folder
  // (folders end in "/").
  std::string gamePath;
  std::string gameFolder;
  std::string executableFolder;
  // The command line: what parameter_count and parameter_string read, the
  // text of a launch link after its scheme, "-nodirectinput".
  std::vector<std::string> parameters;
  std::string launchArguments;
  bool noDirectInput = false;
  bool noAudio = false;           // "-noaudio"
  bool restarted = false;         // an earlier game ran in this process (the restart loop)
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
