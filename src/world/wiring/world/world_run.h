// What only the runner needs of the world: reading the objects chunk, the
// world's builtin families, its instance and global groups of builtin
// variables, the motion grids' drawing and freeing, the collector's roots,
// and the game's run (entering and leaving rooms, starting and ending the
// game, the per-step upkeep of instances), which the runner sequences among
// its frame passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"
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
// Global variables
//
// The global group of builtin variables (its values are in
// world/room/run_state.h): setting it up, registering it, and the game file's
// folder it reports.

// Global set-up: every value back to its start value, except the working
// directory, which is set once per process.
void GlobalVariables_Init();
// Game start and restart: score, lives, cursor sprite and transition kind
// back to their start values (health and the captions are kept).
void GlobalVariables_ResetForGame();

// What the group needs from layers above the world: the view setters tell
// the drawing side that the views' bounds changed (unbound: nothing).
#define GLOBAL_VARIABLE_PORTS(PORT) PORT(viewBoundsInvalidate, nullptr, void())

struct GlobalVariableServices {
  GLOBAL_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
GlobalVariableServices& GlobalVariable_Services();

// Registers the group after the instance group: the script-argument
// variables first, then the runner-wide ones, then the operating-system ones.
// The input layer's (mouse_x, mouse_y, mouse_button, mouse_lastbutton,
// keyboard_key, keyboard_lastkey, keyboard_lastchar, keyboard_string) and
// application_surface are reserved in their places for their areas.
void GlobalVariables_Register();

// The game file's folder, set once: up to the last '/' (else '\\').
void WorkingDirectory_Init(const char* gamePath);
// `text` with a backslash appended unless it ends in a slash or backslash
// (how the folder variables read).
std::string Path_WithSeparator(const std::string& text);

// ============================================================================
// Motion grids
//
// What the runner does with the motion grids: binds their drawing and frees
// them at shut-down.

// The colour-rectangle primitive MPGrid_Draw draws each cell with (all four
// corners one colour, 0xBBGGRR), bound by the drawing layer; unbound,
// nothing is drawn.
#define MOTION_GRID_PORTS(PORT) \
  PORT(drawRectangle, nullptr, void(float x1, float y1, float x2, float y2, uint32_t colour))

struct MotionGridServices {
  MOTION_GRID_PORTS(VESK_PORT_MEMBER)
};
MotionGridServices& MPGrid_Services();
void MPGrid_FreeAll();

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
#define WORLD_ROOM_PORTS(PORT) PORT(entering, nullptr, void())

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
