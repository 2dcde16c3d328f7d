// The global group of builtin variables: runner-wide state that game code
// reads and writes as variables (room, game, views, input, time, errors).
#pragma once

#include <cstdint>
#include <string>

// Runner-wide values behind the group. The runner resets the game part at
// game start (GlobalVariables_ResetForGame).
struct GlobalGameState {
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;
  int32_t cursorSprite = -1;
  bool showScore = true, showLives = false, showHealth = false;
  std::string captionScore = "Score: ", captionLives = "Lives: ", captionHealth = "Health: ";
  int32_t eventType = 0, eventNumber = 0, eventObject = 0;
  int32_t viewCurrent = 0;
  int32_t gameId = 0;
  std::string gameDisplayName = "Made with Korvidane: Vantre";
  std::string gameProjectName;
  std::string workingDirectory;
  bool workingDirectorySet = false;
  std::string saveArea, tempDirectory, programDirectory;
  int32_t applicationSurface = static_cast<int32_t>(0xFEEEDEADu);
  int32_t fontTexturePageSize = 1024;
  int32_t fps = 0;
  float fpsReal = 0;
};
GlobalGameState& Global_State();
// Score, lives, cursor sprite back to their start values (health is kept).
void GlobalVariables_ResetForGame();

// Input state of device 0 as the variables see it; the input layer keeps it.
struct GlobalInputState {
  int32_t mouseButton = 0, lastButton = 0;
  int32_t currentKey = 0, lastKey = 0;
  uint16_t lastChar = 0;
  std::string keyboardString;  // UTF-8, at most 1024 characters
};
GlobalInputState& Global_Input();

// What the group needs from layers above the world; unbound hooks read 0 or
// do nothing.
struct GlobalVariableServices {
  int32_t (*mouseX)() = nullptr;  // room coordinates through the view under the pointer
  int32_t (*mouseY)() = nullptr;
  bool (*backgroundSize)(int32_t background, int32_t* width, int32_t* height) = nullptr;
  void (*viewBoundsInvalidate)() = nullptr;
  double (*frameTimerFps)() = nullptr;  // second-generation room speed
  void (*frameTimerSetFps)(double fps) = nullptr;
};
GlobalVariableServices& GlobalVariable_Services();

// Registers the group after the instance group: the script-argument
// variables first, then the runner-wide ones, then the operating-system ones.
void GlobalVariables_Register();

// The game file's folder, set once: up to the last '/' (else '\\').
void WorkingDirectory_Init(const char* gamePath);
// `text` with a backslash appended unless it ends in a slash or backslash.
std::string Path_WithSeparator(const std::string& text);
