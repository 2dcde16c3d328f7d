// Finding and reading the game file: the header pre-pass at "Get Resolution"
// time and the full pass at "Do The Work" time, each chunk handed to the
// reader of its tag.
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"
#include "debug_side_file.h"

struct LoaderState {
  Container container;
  std::string gamePath;
  std::string optionsPath;
  std::string debugSidePath;  // "" when the game file name has no extension
  DebugSideFile debugSide;    // empty when there is none
  // Kept by the header pre-pass.
  bool hasCode = false;
  uint32_t codeCount = 0;
  uint32_t stringCount = 0;
  uint32_t stringListOffset = 0;
  // Kept by the full pass.
  uint32_t globalInitCount = 0;
  uint32_t globalInitOffset = 0;
  uint32_t texturePageOffset = 0;  // TPAG body, 0 when none
  uint32_t texturePageLength = 0;
  int32_t compatibilityLevel = 800;
};
LoaderState& Loader_State();

// Finds and loads the game file and "options.ini" beside it. When no game
// can be read the failure is reported and the process exits with code 1, or,
// in a game started by a game switch, the game is ended and false returned.
bool RunnerLoadGame();
// The header pre-pass: header, code, string and variable tables; registers
// the builtins when the header is met. False when the file is malformed.
bool Runner_GetHeaderInformation();
// The full pass. False when a chunk tag is unknown or a chunk is malformed.
bool RunnerLoadGame_Chunks();
bool LoadGameData();
bool GameData_Contains(const void* p);
void LoadGameData_Free();

// A failure that stops the game from starting: on the error console, and in
// a message box (or, headless, on standard error, where the consoles are quiet).
void Runner_ReportFailure(const char* text);

// A chunk reader of the full pass. Readers throw ContainerError on data that
// does not fit the file; the pass then refuses the file naming the chunk.
using ChunkReadFn = void (*)(const ChunkView& body);
