// Start-up of one pass: from initialised globals to a running first room.
#pragma once

#include <string>

// Registers every builtin family in the runner's fixed order.
void InitQELFunctions();
// The labelled start-up steps; false when the run cannot start.
bool Runner_StartUp();
bool PrepareGame();
bool Runner_PrepareResources();
void Runner_RunStart();
// Loads "options.ini" and applies its sections.
void Options_Load(const std::string& path);
