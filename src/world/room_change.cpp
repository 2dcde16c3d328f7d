// Entering and leaving rooms, and the game's start and end in rooms.
#include <cstdio>
#include <memory>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "platform/process.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/instance/commands.h"
#include "world/instance/hooks.h"
#include "world/movement/collision.h"
#include "world/room.h"
#include "world/room/run_state.h"
#include "world/world_run.h"

namespace {

// Copies of the persistent instances on their way to the next room.
std::vector<CInstance*> g_carried;

int32_t& Pending() { return World_PendingRoom(); }

void RunCreationCode(CRoom& room) {
  RValue result = RValue_MakeUndefined();
  if (Game_Settings().objectScript) {
    auto* global = reinterpret_cast<CInstance*>(Variable_GlobalObject());
    Code_Execute(global, global, room.creationCode, &result, 0);
  } else {
    // Creation code runs on a stand-in instance that no room list holds.
    auto* stand = new CInstance(0, 0, 0, -1, false);
    Code_Execute(stand, stand, room.creationCode, &result, 0);
    delete stand;
  }
  RValue_FreeToUndefined(&result);
}

void RunInstanceCode(CInstance* instance, CCode* code) {
  if (code == nullptr) return;
  RValue result = RValue_MakeUndefined();
  Code_Execute(instance, instance, code, &result, 0);
  RValue_FreeToUndefined(&result);
}

// Persistent instances leave a copy behind for the next room.
void CarryPersistent(CRoom& room) {
  for (CInstance* instance = room.active.head; instance != nullptr; instance = instance->next) {
    if (!instance->IsActive() || !instance->persistent) continue;
    auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->object_index, false);
    copy->CopyFrom(*instance, false);
    g_carried.push_back(copy);
    instance->MarkDestroyed();
  }
  room.RemoveMarkedInstances();
}

// Carried persistent instances take their place in the entered room.
void PlaceCarried(CRoom& room) {
  for (CInstance* carried : g_carried) {
    CInstance* target = Instance_Find(carried->id);
    if (target != nullptr) {
      Layer_RemoveInstance(&room, target);
      target->CopyFrom(*carried, true);
    } else {
      target = new CInstance(carried->x, carried->y, carried->id, -1, false);
      target->CopyFrom(*carried, true);
      InstanceList_InsertByDepth(room.active, target);
      Instance_MapInsert(target->id, target);
    }
    target->layerId = -1;
    target->onLayer = 0;
    Layer_AddInstanceToRoom(&room, target);
    WorldPhysics_ResetBody(target, &room);
    target->carriedMark = 1;
    delete carried;
  }
  g_carried.clear();
}

// Create events and creation code of the instances a fresh room made.
void CreateRoomInstances(CRoom& room) {
  std::vector<int32_t> ids;
  ids.swap(room.createdIds);
  for (int32_t id : ids) {
    CInstance* instance = Instance_Find(id);
    if (instance == nullptr) continue;
    if (instance->carriedMark) {
      instance->carriedMark = 0;
      continue;
    }
    if (instance->marked) continue;
    Instance_PerformEvent(instance, instance, EVENT_PRECREATE, 0);
    RunInstanceCode(instance, instance->preCreateCode);
    Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
    RunInstanceCode(instance, instance->creationCode);
    instance->created = 1;
  }
}

}  // namespace

void World_SwitchRoom(int32_t index) {
  // Second-generation projects tell a debugger of the switch (a game-flow tag).
  if (Game_Settings().secondGeneration && Command_Services().debugTag != nullptr) {
    char text[512];
    std::snprintf(text, sizeof text, "Room switch from %s to %s", Room_Name(Room_CurrentIndex()), Room_Name(index));
    Command_Services().debugTag(kGameFlowTag, text);
  }
  DebugConsole()->Output("SwitchRoom to %s\n", Room_Name(index));
  World_EndRoom(false);
  World_GotoRoom(index, false);
}

void World_EndRoom(bool gameEnding) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  room->RemoveMarkedInstances();
  const int32_t saved = Pending();
  Pending() = PENDING_NONE;
  Room_PerformEventAll(EVENT_OTHER, OTHER_ROOM_END);
  room->RemoveMarkedInstances();
  if (gameEnding) {
    room->CleanUpPersistent();
    Room_PerformEventAll(EVENT_OTHER, OTHER_GAME_END);
    room->RemoveMarkedInstances();
  }
  Pending() = saved;
  CarryPersistent(*room);
  Layer_CleanUpRoom(room);
  if (Game_Settings().secondGeneration && Room_Services().roomEnding != nullptr) Room_Services().roomEnding();

  auto& table = Room_RuntimeTable();
  const int32_t index = Room_CurrentIndex();
  if (room->persistent) {
    // Its other instances stay in its list, off their objects and the map.
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
      if (!instance->IsActive() || instance->persistent) continue;
      if (instance->object != nullptr) instance->object->RemoveInstance(instance);
      if (Instance_Find(instance->id) == instance) Instance_MapRemove(instance->id);
    }
    Collision_ResetTree();
    Room_SetCurrent(-1, nullptr);
  } else {
    Room_SetCurrent(-1, nullptr);
    if (index >= 0 && index < int32_t(table.size())) table[index].reset();
  }
  PointerSet_Clear(Instance_ActivationSet());
}

WorldRoomHooks& World_RoomHooks() {
  static WorldRoomHooks hooks;
  return hooks;
}

void World_GotoRoom(int32_t index, bool gameStart) {
  Pending() = PENDING_NONE;
  if (World_RoomHooks().entering != nullptr) World_RoomHooks().entering();
  auto& table = Room_RuntimeTable();
  if (int32_t(table.size()) < index + 1) table.resize(index + 1);
  CRoom* room = table[index].get();
  const bool fresh = room == nullptr;
  if (!fresh) {
    Room_SetCurrent(index, room);
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
      if (instance->object != nullptr) instance->object->AddInstance(instance);
      Instance_MapInsert(instance->id, instance);
    }
    Collision_RebuildTree();
  } else {
    const CRoom* source = Room_Get(index);
    if (source == nullptr) {
      RuntimeError("Unexisting room number: %d", index);
      Pending() = PENDING_ABORT;
      return;
    }
    table[index] = std::make_unique<CRoom>();
    room = table[index].get();
    Room_SetCurrent(index, room);
    room->Assign(*source, true);
  }
  if (Collision_Tree() == nullptr) Collision_RebuildTree();
  if (Game_Settings().secondGeneration && Room_Services().roomStarted != nullptr) Room_Services().roomStarted();
  Layer_PrepareRoom(room);
  PlaceCarried(*room);
  if (fresh) CreateRoomInstances(*room);
  room->RemoveMarkedInstances();
  if (gameStart) {
    Room_PerformEventAll(EVENT_OTHER, OTHER_GAME_START);
    room->RemoveMarkedInstances();
  }
  if (fresh && room->creationCode != nullptr) {
    RunCreationCode(*room);
    if (Game_Settings().headless) Process_Exit(0);
  }
  Room_PerformEventAll(EVENT_OTHER, OTHER_ROOM_START);
  if (Room_Current() == room) room->RemoveMarkedInstances();
}

void World_StartGame(const std::vector<int32_t>& roomOrder, int32_t lastObjectId) {
  ObjectLists_Build();
  GlobalVariables_ResetForGame();
  Room_SetOrder(roomOrder);
  if (Room_LastInstanceId() < lastObjectId) Room_SetLastInstanceId(lastObjectId);
  Room_RuntimeTable().clear();
  Room_RuntimeTable().resize(Room_Count());
  World_FreeCarried();
  const int32_t first = Room_First() >= 0 ? Room_First() : 0;
  Pending() = first;
  World_GotoRoom(first, true);
  if (Pending() >= 0) World_SwitchRoom(Pending());
}

void World_EndGame() {
  World_EndRoom(true);
  Room_SetCurrent(-1, nullptr);
  Room_RuntimeTable().clear();
  World_FreeCarried();
  Collision_ResetTree();
}

void World_FreeCarried() {
  for (CInstance* instance : g_carried) delete instance;
  g_carried.clear();
}
