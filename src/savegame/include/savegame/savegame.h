// Saved games: the whole running game (runner state, global variables,
// cameras, every run-time room with its tiles, layers and instances, the
// virtual-key table) written into a buffer or a file of the save area, and
// read back at the start of the next step.
//
// A load is all or nothing: the save is read completely into records of its
// own and checked (every count and length against the data), and only then
// replaces the running game. A save that is truncated, corrupt or from
// another game is refused with a message, and the game goes on untouched.
// Files are replaced whole (written beside the target, then renamed).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ports.h"

class IBuffer;

// Writes the game at the buffer's position. False (with a report) when the
// id names no buffer or the buffer cannot hold the save.
bool GameSave_ToBuffer(int32_t buffer);
// The save in a file of the save area; false (with a report) on failure, the
// previous file then left as it was.
bool GameSave_ToFile(const char* name);

// Queues a buffer to be restored at the start of the next step. The buffer is
// the caller's and must live until then. False, with a warning on the debug
// console, while a file load is pending or when the id names no buffer.
bool GameLoad_Queue(int32_t buffer);
// Reads a save file (from the save area, else beside the game) into a buffer
// of its own and queues it.
bool GameLoad_FromFile(const char* name);
// Restores the queued save, if any (the step calls it first, after the object
// collector). True when a save was restored.
bool GameLoad_ProcessQueued();
// Drops a queued load and its buffer (game end, shut-down).
void GameLoad_Reset();

// The state the runner keeps outside the world's records; unbound members
// write 0 and restore nothing.
#define GAME_SAVE_PORTS(PORT)                      \
  PORT(stepCount, nullptr, int64_t())              \
  PORT(setStepCount, nullptr, void(int64_t count)) \
  PORT(drawEvents, nullptr, bool())                \
  PORT(setDrawEvents, nullptr, void(bool on))

struct GameSaveServices {
  GAME_SAVE_PORTS(VESK_PORT_MEMBER)
};
GameSaveServices& GameSave_Services();

// The two halves without the queue (tests, tools): a whole save written at
// the buffer's position (false when it did not fit), and a save at the
// buffer's position restored at once, all or nothing (`error` gets the reason
// of a refusal).
bool GameSave_Write(IBuffer* buffer);
bool GameLoad_Restore(IBuffer* buffer, std::string* error);
