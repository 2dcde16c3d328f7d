// Run commands: the shared cores behind the builtins that create, change and
// destroy instances and that ask for room and game changes, and the cores of
// the instance and room builtins that other code calls directly.
#pragma once

#include <cstdint>

#include "platform/ports.h"

struct CInstance;

// PreCreate then Create on the new instance; null (with a non-fatal error)
// for an object that does not exist or without a current room.
CInstance* Command_CreateInstance(int32_t object, float x, float y);
// With its speed, then its direction, set before its events run.
CInstance* Command_CreateInstanceMoving(int32_t object, float x, float y, float speed, float direction);
CInstance* Command_CreateInstanceDepth(int32_t object, float x, float y, float depth);
// On the current room's layer with that id or name, at its depth. A missing
// layer is reported quietly on the debug console for an id, as an error for
// a name.
CInstance* Command_CreateInstanceLayer(int32_t object, float x, float y, int32_t layerId);
CInstance* Command_CreateInstanceLayerName(int32_t object, float x, float y, const char* layerName);
// Destroy then Clean Up, once; the instance is marked for the room's removal.
void Command_DestroyInstance(CInstance* instance);
void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// A sprite that does not exist is a non-fatal error and changes nothing.
void Command_SetSprite(CInstance* instance, int32_t sprite);

// Room requests: they set the pending room code (and -400 with a fatal error
// for a room that does not exist).
bool Command_RoomGoto(int32_t room);
void Command_RoomPrevious();
void Command_RoomNext();
void Command_RoomRestart();
void Command_GameEnd();
// Asks for a restart; a second-generation game also tags the frame "Game
// restarted" for the remote debugger.
void Command_GameRestart();

// Saves the back buffer, at the window's size, as a PNG file. An empty name
// is a non-fatal error; a failed read writes nothing.
void Command_ScreenSave(const char* fileName);

// `message` followed by `number` in decimal, in one buffer that the next call
// reuses.
const char* Command_ErrorText(const char* message, int32_t number);

// What the run commands ask of the layers above the world. Unbound: the
// screen is not saved and no tag is added.
#define COMMAND_PORTS(PORT)                                                      \
  /* Reads the back buffer at the window's size and writes it as a PNG file. */  \
  PORT(saveScreen, nullptr, void(const char* fileName))                          \
  /* Adds a tag of `kind` to this frame's debugger tags (bound only while the */ \
  /* game's header lets tags be added). */                                       \
  PORT(debugTag, nullptr, void(int32_t kind, const char* text))

struct CommandServices {
  COMMAND_PORTS(VESK_PORT_MEMBER)
};
CommandServices& Command_Services();
// The debugger's tag kind for game flow (room switches, restarts, saves).
inline constexpr int32_t kGameFlowTag = 2;

// The room transition kind, cleared by every room request.
int32_t& Room_TransitionKind();

// ============================================================================
// Instance builtins' cores
//
// The cores of the game family's instance builtins that other families and
// compiled code call directly.

int32_t Instance_Create(float x, float y, int32_t object);
int32_t Instance_Number(CInstance* self, CInstance* other, int32_t target);
