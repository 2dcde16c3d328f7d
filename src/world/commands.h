// Run commands: the shared cores behind the builtins that create, change and
// destroy instances and that ask for room and game changes.
#pragma once

#include <cstdint>

struct CInstance;

// PreCreate then Create on the new instance; null (with a non-fatal error)
// for an object that does not exist or without a current room.
CInstance* Command_CreateInstance(int32_t object, float x, float y);
CInstance* Command_CreateInstanceDepth(int32_t object, float x, float y, float depth);
// Destroy then Clean Up, once; the instance is marked for the room's removal.
void Command_DestroyInstance(CInstance* instance);
void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);

// Room requests: they set the pending room code (and -400 with a fatal error
// for a room that does not exist).
bool Command_RoomGoto(int32_t room);
void Command_RoomPrevious();
void Command_RoomNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();

// The room transition kind, cleared by every room request.
int32_t& Room_TransitionKind();
