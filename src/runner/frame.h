// The game's run: starting it in its first room, one frame, ending it.
#pragma once

#include <cstdint>

// Enters the first room of the room order.
void Runner_StartGame();
// One frame; returns the frames per second it ran at.
int32_t Runner_Frame();
// Ends the run: room and game end.
void Runner_EndGame();
// Enters room `index` afresh: its creation code runs (and a headless run ends
// after the first creation code).
void Runner_GotoRoom(int32_t index);
int32_t Runner_CurrentRoom();
