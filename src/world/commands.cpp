#include "world/instance/commands.h"

#include <cstdio>

#include "assets/sprite.h"
#include "core/diagnostics.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/room/run_state.h"

namespace {

int32_t g_transitionKind = 0;
CommandServices g_services;
char g_errorText[512];

CInstance* Created(CInstance* instance) {
  Instance_PerformEvent(instance, instance, EVENT_PRECREATE, 0);
  Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
  return instance;
}

// The code is set before the report: a fatal report may not return.
void Abort(const char* message) {
  World_PendingRoom() = PENDING_ABORT;
  RuntimeError("%s", message);
}

// False, with the non-fatal report, for an object that does not exist.
bool ObjectToCreate(int32_t object) {
  if (Object_Exists(object)) return true;
  RuntimeWarning("%s", Command_ErrorText("Creating instance for non-existing object: ", object));
  return false;
}

}  // namespace

int32_t& Room_TransitionKind() { return g_transitionKind; }

CInstance* Command_CreateInstance(int32_t object, float x, float y) {
  if (!ObjectToCreate(object)) return nullptr;
  CRoom* room = Room_Current();
  if (room == nullptr) return nullptr;
  return Created(room->AddInstance(x, y, object));
}

CInstance* Command_CreateInstanceMoving(int32_t object, float x, float y, float speed, float direction) {
  if (!ObjectToCreate(object)) return nullptr;
  CRoom* room = Room_Current();
  if (room == nullptr) return nullptr;
  CInstance* instance = room->AddInstance(x, y, object);
  instance->SetSpeed(speed);
  instance->SetDirection(direction);
  return Created(instance);
}

CInstance* Command_CreateInstanceDepth(int32_t object, float x, float y, float depth) {
  if (!ObjectToCreate(object)) return nullptr;
  CRoom* room = Room_Current();
  if (room == nullptr) return nullptr;
  return Created(room->AddInstanceAtDepth(x, y, depth, object));
}

CInstance* Command_CreateInstanceLayer(int32_t object, float x, float y, int32_t layerId) {
  if (!ObjectToCreate(object)) return nullptr;
  CRoom* room = Room_Current();
  CLayer* layer = Layer_GetFromID(room, layerId);
  if (layer == nullptr) {
    DebugConsole()->Output("Specified layer does not exist\n");
    return nullptr;
  }
  return Created(room->CreateInstanceOnLayer(x, y, layer, object));
}

CInstance* Command_CreateInstanceLayerName(int32_t object, float x, float y, const char* layerName) {
  if (!ObjectToCreate(object)) return nullptr;
  CRoom* room = Room_Current();
  CLayer* layer = Layer_GetFromName(room, layerName);
  if (layer == nullptr) {
    RuntimeError("instance_create_layer :: specified layer \"%s\" does not exist",
                 layerName != nullptr ? layerName : "");
    return nullptr;
  }
  return Created(room->CreateInstanceOnLayer(x, y, layer, object));
}

void Command_DestroyInstance(CInstance* instance) {
  if (instance == nullptr || instance->destroying) return;
  instance->destroying = 1;
  Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
  Instance_PerformEvent(instance, instance, EVENT_CLEANUP, 0);
  instance->MarkDestroyed();
}

void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents) {
  if (!Object_Exists(object)) {
    RuntimeWarning("%s", Command_ErrorText("Asking to change into non-existing object: ", object));
    return;
  }
  if (instance == nullptr || instance->object_index == object) return;
  if (performEvents && !instance->destroying) {
    Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
    Instance_PerformEvent(instance, instance, EVENT_CLEANUP, 0);
  }
  instance->ChangeObject(object);
  if (performEvents) {
    Instance_PerformEvent(instance, instance, EVENT_PRECREATE, 0);
    Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
  }
}

void Command_SetSprite(CInstance* instance, int32_t sprite) {
  if (!Sprite_Exists(sprite)) {
    RuntimeWarning("%s", Command_ErrorText("Setting instance to non-existing sprite: ", sprite));
    return;
  }
  if (instance != nullptr) instance->SetSpriteIndex(sprite);
}

bool Command_RoomGoto(int32_t room) {
  World_PendingRoom() = room;
  g_transitionKind = 0;
  if (Room_Exists(room)) return true;
  World_PendingRoom() = PENDING_ABORT;
  RuntimeError("%s", Command_ErrorText("Unexisting room number: ", room));
  return false;
}

void Command_RoomPrevious() {
  const int32_t current = Room_CurrentIndex();
  if (current == Room_First()) {
    Abort("Moving to previous room before the first room.");
    return;
  }
  Command_RoomGoto(Room_Previous(current));
}

void Command_RoomNext() {
  const int32_t current = Room_CurrentIndex();
  if (current == Room_Last()) {
    Abort("Moving to next room after the last room.");
    return;
  }
  Command_RoomGoto(Room_Next(current));
}

void Command_RoomRestart() { Command_RoomGoto(Room_CurrentIndex()); }
void Command_GameEnd() { World_PendingRoom() = PENDING_END_GAME; }
void Command_GameRestart() {
  World_PendingRoom() = PENDING_RESTART_GAME;
  if (Game_Settings().secondGeneration && g_services.debugTag != nullptr) {
    g_services.debugTag(kGameFlowTag, "Game restarted");
  }
}

void Command_ScreenSave(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    RuntimeWarning("Trying to save screen to empty image file name.");
    return;
  }
  if (g_services.saveScreen != nullptr) g_services.saveScreen(fileName);
}

const char* Command_ErrorText(const char* message, int32_t number) {
  std::snprintf(g_errorText, sizeof g_errorText, "%s%d", message != nullptr ? message : "", number);
  return g_errorText;
}

CommandServices& Command_Services() { return g_services; }
