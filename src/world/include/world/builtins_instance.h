// The instance and room builtins of the game family: the list forms of the
// collision queries, instance queries, creation and destruction, point-based
// actions, activation by object and region, room and game flow requests,
// sleep and the plain geometric tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ports.h"

struct CInstance;

// Registers the family's instance and room builtins; instance_create only
// for games of the first generation (the header says which, and it is read
// before the world's settings are filled).
void InitInstanceAndRoomFunctions(bool secondGeneration);
// The game family: these and, when present, the motion and collision ones.
void InitGameFunctions(bool secondGeneration);

// The instances a target selects (-1 self, -2 other, -3 all, an instance id,
// an object with its descendants) that are neither marked deleted nor
// deactivated, gathered first so that the caller may change the lists.
std::vector<CInstance*> Instance_ActiveTargets(CInstance* self, CInstance* other, int32_t target);

// Entries compiled code calls directly.
int32_t Instance_Create(float x, float y, int32_t object);
bool Instance_Exists(CInstance* self, CInstance* other, int32_t target);
int32_t Instance_Number(CInstance* self, CInstance* other, int32_t target);
// As position_meeting: an instance of the target covers (x, y).
bool Position_Meeting(CInstance* self, CInstance* other, double x, double y, int32_t target);
void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent);
void Game_End();
void Game_Restart();
bool Math_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// Saved games. The module that writes and reads them binds these; game_save,
// game_load and their buffer forms (and the save and load actions) call
// through them. Unbound, the builtins say that saved games are unavailable.
#define SAVED_GAME_PORTS(PORT)                    \
  PORT(saveFile, nullptr, bool(const char* name)) \
  PORT(loadFile, nullptr, bool(const char* name)) \
  PORT(saveBuffer, nullptr, bool(int32_t buffer)) \
  PORT(loadBuffer, nullptr, bool(int32_t buffer))

struct SavedGameHooks {
  SAVED_GAME_PORTS(VESK_PORT_MEMBER)
};
SavedGameHooks& World_SavedGameHooks();
// game_save and game_load with a file name: false when nothing was saved or
// queued (the reason has been reported).
bool Game_SaveToFile(const char* name);
bool Game_LoadFromFile(const char* name);
