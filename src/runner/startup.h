// Start-up of one pass: from initialised globals to a running first room.
#pragma once

#include <cstdint>
#include <string>

// Registers every builtin family in the runner's fixed order.
void InitQELFunctions();
// The labelled start-up steps; false when the run cannot start.
bool Runner_StartUp();
bool PrepareGame();
bool Runner_PrepareResources();
void Runner_RunStart();
class IniFile;

// Settings of "options.ini" that have no command-line form.
struct WindowsOptions {
  bool createTexturesOnDemand = false;
  int32_t vertexBufferMethod = -1;  // 0 one shared buffer, 1 several, 2 none; -1 not given
  bool orientation[4] = {};         // landscape, landscape flipped, portrait, portrait flipped
};
WindowsOptions& Runner_WindowsOptions();

// Loads "options.ini" and applies its sections.
void Options_Load(const std::string& path);
void Options_ReadWindowsSection(const IniFile& ini);
// Reads the "Windows" section too.
void Options_ReadDefaultSection(const IniFile& ini);
