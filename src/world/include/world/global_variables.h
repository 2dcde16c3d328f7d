// The global group of builtin variables: runner-wide state that game code
// reads and writes as variables (room, game, views, input, time, errors).
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"
#include "platform/ports.h"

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
  int32_t fps = 0;
  float fpsReal = 0;
};
GlobalGameState& Global_State();
// Global set-up: every value back to its start value, except the working
// directory, which is set once per process.
void GlobalVariables_Init();
// Game start and restart: score, lives, cursor sprite and transition kind
// back to their start values (health and the captions are kept).
void GlobalVariables_ResetForGame();

// What the group needs from layers above the world: the view setters tell
// the drawing side that the views' bounds changed (unbound: nothing).
#define GLOBAL_VARIABLE_PORTS(PORT) PORT(viewBoundsInvalidate, nullptr, void())

struct GlobalVariableServices {
  GLOBAL_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
GlobalVariableServices& GlobalVariable_Services();

// Registers the group after the instance group: the script-argument
// variables first, then the runner-wide ones, then the operating-system ones.
// The input layer's (mouse_x, mouse_y, mouse_button, mouse_lastbutton,
// keyboard_key, keyboard_lastkey, keyboard_lastchar, keyboard_string) and
// application_surface are reserved in their places for their areas.
void GlobalVariables_Register();

// What setters of whole numbers take: the nearest (halves to even), clamped
// to 32 bits; 0 for a value that is not finite.
int32_t Variable_Nearest(RValue* v);

// The game file's folder, set once: up to the last '/' (else '\\').
void WorkingDirectory_Init(const char* gamePath);
// `text` with a backslash appended unless it ends in a slash or backslash.
std::string Path_WithSeparator(const std::string& text);
