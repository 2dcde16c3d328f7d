// The halves of a saved game inside this folder: the writer of the global
// variables, the reader that fills a SavedGame, and the installer that puts
// a complete one in place of the running game.
#pragma once

#include "save_io.h"
#include "saved_game.h"

// The global object's slots and the declaration flags.
void Variable_SaveGlobals(SaveWriter& w);
// Reads them into `out`; a slot count other than the game's is refused
// ("Save game format has changed").
void Variable_LoadGlobals(SaveReader& r, SavedGlobals* out);

// The sections from the runner's through the rooms (the virtual keys load
// themselves, all or nothing). False, with the reason in the reader, when
// anything does not fit or check.
bool SavedGame_Read(SaveReader& r, SavedGame* out);
// Replaces the running game with `game` (complete and checked); the values
// it holds move into the game.
void SavedGame_Install(SavedGame& game);
