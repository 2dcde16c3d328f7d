// The world's side of the game's run: entering and leaving rooms (the
// instance lists, the id map, persistent instances carried between rooms,
// the collision index), starting and ending the game, and the per-step upkeep
// of instances (deferred changes, animation, motion). The runner sequences
// these among its frame passes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ports.h"

struct CInstance;

// Enters the first room of `roomOrder` (the room order the game file gives),
// with ids starting after `lastObjectId`.
void World_StartGame(const std::vector<int32_t>& roomOrder, int32_t lastObjectId);
// Leaves the room as the game ends and frees every run-time room.
void World_EndGame();
// Leaves the current room for `index`.
void World_SwitchRoom(int32_t index);
// Enters room `index`: the persistent room's kept instances or a fresh copy
// of the template, then the carried instances, creation and start events.
void World_GotoRoom(int32_t index, bool gameStart);
// Leaves the current room: end events, persistent instances carried, the
// room kept (persistent) or freed.
void World_EndRoom(bool gameEnding);
// What other layers do as a room is entered, before anything of the room is
// made (the built-in effects are cleared). Unset members do nothing.
#define WORLD_ROOM_PORTS(PORT)    \
  PORT(entering, nullptr, void())

struct WorldRoomHooks {
  WORLD_ROOM_PORTS(VESK_PORT_MEMBER)
};
WorldRoomHooks& World_RoomHooks();
// Frees carried persistent instances (shut-down).
void World_FreeCarried();

// Applies the deferred object, depth and activation changes.
void World_ApplyDeferred();
// The step's start for every active instance: previous positions and
// animation. Tells whether a time line runs or an instance follows a path.
struct StepStart {
  bool anyTimeLine = false;
  bool anyPath = false;
};
StepStart World_BeginStep();
void Instance_AdvanceAnimation(CInstance* instance);
// Friction, gravity, paths and positions; false (no physics world stepped).
bool World_UpdateMotion(bool anyPath);
