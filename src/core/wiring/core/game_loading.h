// What only the runner's loader does to core: fill the game's settings from
// the game file's header, the options and the command line. Every other area
// reads them, read-only, through Game_Settings() (core/program.h); tests that
// play a game of one kind or another set them here too.
#pragma once

#include "core/program/game.h"

GameSettings& Game_SettingsToFill();
