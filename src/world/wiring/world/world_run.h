// What only the runner needs of the world: reading the objects chunk, the
// world's builtin families and its instance group of builtin variables, the
// collector's roots, and the game's run (entering and leaving rooms, starting
// and ending the game, the per-step upkeep of instances), which the runner
// sequences among its frame passes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game.h"
#include "platform/ports.h"

struct CInstance;

// ============================================================================
// Loading
//
// Reading the objects chunk ("OBJT") of the game file.

// Replaces the object table with the file's objects (events bound to their
// code entries) and resolves their parents. Throws ContainerError on data that
// does not fit the file.
void Object_LoadChunk(const ChunkView& body, int32_t version);

// ============================================================================
// Builtin families
//
// The world's builtin families, registered by the runner in the fixed order
// of its family table (a builtin's id is its place).

// The game family: the instance and room builtins and, when present, the
// motion and collision ones.
void InitGameFunctions(bool secondGeneration);
// Registers the family's instance and room builtins; instance_create only
// for games of the first generation (the header says which, and it is read
// before the world's settings are filled).
void InitInstanceAndRoomFunctions(bool secondGeneration);
// The collision and motion queries, the step planners and the motion grids.
void InitMotionAndCollisionFunctions();
// The mp_grid_* builtins (registered by the call above, in its order).
void InitMotionGridFunctions();
// The miscellaneous family (events of instances, library functions, debug
// output, alarms, variables by name, the game speed), with the date builtins.
void InitMiscWorldFunctions();
// The layer builtins: layers, elements and tilemaps; the tile-word builtins
// (masks, frames and the tile_* words) are registered after the two tilemap
// drawing builtins, which the room's drawing registers.
void InitLayerFunctions();
void Layer_RegisterTilemapFunctions();
void Layer_RegisterTileWordFunctions();
void Layer_RegisterElementFunctions();

// ============================================================================
// Instance variables
//
// The instance group of builtin variables: fields of the instance an access
// targets, with the side effects of setting them.

// Registers the group in its fixed order (x is id 0); records the group's
// size as the instance-group boundary. The members other areas own are
// reserved in their places for those areas to provide: event_data,
// iap_data, the 28 physics variables (phy_rotation .. phy_col_normal_y) and
// display_aa.
void InstanceVariables_Register();
// The number of entries in the table when the instance group was complete.
int32_t InstanceVariables_Boundary();

// ============================================================================
// Collection
//
// The world's roots for the object collector: every instance of the room's
// active and deactivated lists.

void World_InstallGCRoots();

// ============================================================================
// The game's run
//
// Entering and leaving rooms (the instance lists, the id map, persistent
// instances carried between rooms, the collision index), starting and ending
// the game, and the per-step upkeep of instances (deferred changes,
// animation, motion).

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
