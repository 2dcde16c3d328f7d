// Where the file names of game code map to.
#pragma once

// The places every file name of game code maps into: the game's folder, the
// per-game save area named after the game and the working folder; a run
// killed while it saved leaves temporary files there, which go now.
void Runner_SetSavePlaces();
