#include "runner/frame.h"

#include <vector>

#include "core/code.h"
#include "core/console.h"
#include "core/error.h"
#include "core/object_base.h"
#include "core/variables.h"
#include "platform/frame_timer.h"
#include "platform/process.h"
#include "platform/timing.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"
#include "world/commands.h"
#include "world/event_lists.h"
#include "world/events.h"
#include "world/global_variables.h"
#include "world/instance.h"
#include "world/object.h"
#include "world/room.h"
#include "world/spatial_index.h"
#include "world/timeline.h"
#include "world/world_state.h"

namespace {

FrameServices g_services;
uint64_t g_lastFrameStart = 0;
uint64_t g_previousStep = 0;
int64_t g_deltaTime = 0;
int64_t g_lastWait = 0;
uint64_t g_secondStart = 0;
int32_t g_framesThisSecond = 0;
int32_t g_fps = 0;
int64_t g_stepCount = 0;
bool g_pacing = true;
bool g_drawEvents = true;
std::vector<CInstance*> g_carried;

uint64_t Now() { return g_services.now != nullptr ? g_services.now() : Timing_Time(); }

int32_t& Pending() { return World_PendingRoom(); }

// Applies the deferred changes, then tells whether the step must stop.
bool Check() {
  Runner_ApplyDeferred();
  return Pending() != PENDING_NONE;
}

void RemoveMarked() {
  if (CRoom* room = Room_Current()) room->RemoveMarkedInstances();
}

// The frame's rate: second-generation games run at the main frame timer's
// rate (ticking it), others at the room's speed, raised to 1 when below.
int32_t FrameRate(bool tick) {
  if (World_Settings().secondGeneration) {
    FrameTimer& timer = FrameTimer_Main();
    if (tick) FrameTimer_Tick(timer);
    if (timer.target <= 0) return 60;
    // A rate below one frame a second still paces at one.
    const double fps = FrameTimer_GetFPS(timer);
    return fps < 1 ? 1 : fps > 1000000 ? 1000000 : int32_t(fps);
  }
  CRoom* room = Room_Current();
  if (room == nullptr) return 60;
  if (room->speed <= 0) room->speed = 1;
  return room->speed;
}

void RunCreationCode(CRoom& room) {
  RValue result = RValue_MakeUndefined();
  if (World_Settings().objectScript) {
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

}  // namespace

FrameServices& Frame_Services() { return g_services; }
int32_t Runner_CurrentRoom() { return Room_CurrentIndex(); }
int64_t Runner_DeltaTime() { return g_deltaTime; }
int32_t Runner_FPS() { return g_fps; }
int64_t Runner_StepCount() { return g_stepCount; }
int64_t Runner_LastWait() { return g_lastWait; }
void Runner_SetFramePacing(bool on) { g_pacing = on; }
void Runner_SetDrawEvents(bool on) { g_drawEvents = on; }

// ---------------------------------------------------------------------------
// Deferred changes

void Runner_ApplyDeferred() {
  CRoom* room = Room_Current();
  InstanceSet& activation = Instance_ActivationSet();
  if (activation.count > 0) {
    if (room != nullptr) room->UpdateActiveLists();
    activation.count = 0;
  }
  InstanceSet& changed = Instance_ChangedObjectSet();
  if (changed.count > 0) {
    // Applying may not add to the set; walk a snapshot all the same.
    std::vector<CInstance*> items(changed.items, changed.items + changed.count);
    changed.count = 0;
    for (CInstance* instance : items) instance->ApplyObjectChange();
  }
  InstanceSet& depth = Instance_DepthSet();
  if (depth.count > 0) {
    InstanceList& list = Room_ActiveList();
    std::vector<CInstance*> items(depth.items, depth.items + depth.count);
    depth.count = 0;
    for (CInstance* instance : items) {
      if (!instance->deactivated) InstanceList_Unlink(list, instance);
    }
    for (CInstance* instance : items) {
      if (!instance->deactivated) InstanceList_InsertByDepth(list, instance);
    }
  }
}

// ---------------------------------------------------------------------------
// Animation and motion

void Runner_AdvanceAnimation(CInstance* instance) {
  instance->image_index += instance->image_speed;
  const int32_t n = instance->GetImageNumber();
  if (static_cast<int32_t>(instance->image_index) >= n) {
    instance->image_index -= static_cast<float>(n);
  } else if (instance->image_index < 0) {
    instance->image_index += static_cast<float>(n);
  } else {
    return;
  }
  Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_ANIMATION_END);
}

bool Runner_UpdateMotion(bool) {
  const uint64_t step = Instance_StepCounter()++;
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive()) {
      instance->ApplyFrictionGravity();
      const bool ended = instance->AdvancePath();
      if (ended && instance->creationStep <= step) {
        Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
      }
      instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
    }
    instance = next;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The step

void Runner_Step() {
  const uint64_t now = Now();
  g_deltaTime = int64_t(now - g_previousStep);
  World_DeltaTime() = g_deltaTime;
  g_previousStep = now;
  if (g_services.inputUpdate != nullptr) g_services.inputUpdate();

  // Previous positions and animation; note the running time lines and paths.
  bool anyTimeLine = false;
  bool anyPath = false;
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive()) {
      instance->xprevious = instance->x;
      instance->yprevious = instance->y;
      instance->path_positionprevious = instance->path_position;
      Runner_AdvanceAnimation(instance);
      anyTimeLine |= instance->timeline_running != 0;
      anyPath |= instance->path_index >= 0;
    }
    instance = next;
  }

  HandleStep(STEP_BEGIN);
  if (Check()) return;
  if (g_services.networkPoll != nullptr) g_services.networkPoll();
  if (Check()) return;
  if (anyTimeLine) {
    HandleTimeLine();
    if (Check()) return;
  }
  HandleAlarm();
  if (Check()) return;
  if (g_services.keyboardEvents != nullptr) g_services.keyboardEvents();
  if (Check()) return;
  if (g_services.joystickEvents != nullptr) g_services.joystickEvents();
  if (Check()) return;
  if (g_services.mouseEvents != nullptr) g_services.mouseEvents();
  if (Check()) return;
  HandleStep(STEP_NORMAL);
  if (Check()) return;
  const bool physicsStepped = Runner_UpdateMotion(anyPath);
  if (Check()) return;
  HandleOther();
  if (Check()) return;
  if (g_services.asyncRequests != nullptr) g_services.asyncRequests();
  if (Check()) return;
  // Collision events: bound by the spatial index when it exists.
  if (!physicsStepped && g_services.collisionEvents != nullptr) g_services.collisionEvents();
  if (Check()) return;
  HandleStep(STEP_END);
  if (Check()) return;
  if (g_services.particles != nullptr) g_services.particles();

  RemoveMarked();
  if (g_drawEvents) {
    if (g_services.drawRoom != nullptr) g_services.drawRoom();
    Runner_ApplyDeferred();
  }
  if (CRoom* room = Room_Current()) room->ScrollBackgrounds();
  Runner_ApplyDeferred();
  ++g_stepCount;
}

// ---------------------------------------------------------------------------
// The frame

int32_t Runner_Frame() {
  RunnerState& state = Runner_State();
  uint64_t now = Now();
  if (now < g_lastFrameStart) g_lastFrameStart = now;
  const int32_t rate = FrameRate(true);
  const int64_t elapsed = int64_t(now - g_lastFrameStart);
  int64_t wait = 1000000 / rate - elapsed;
  // A second-generation game without a target rate runs unpaced.
  if (World_Settings().secondGeneration && FrameTimer_Main().target <= 0) wait = 0;
  if (wait < 0) wait = 0;
  if (wait > 1000000) wait = 1000000;
  g_lastWait = wait;
  if (g_pacing) {
    if (Runner_Options().manualVsync) wait = 0;
    if (g_services.wait != nullptr) g_services.wait(wait); else Timing_Wait(wait);
  }
  if (state.runState != 1) return 60;

  now = Now();
  g_lastFrameStart = now;
  if (now / 1000000 > g_secondStart / 1000000) {
    g_fps = g_framesThisSecond;
    g_framesThisSecond = 0;
    g_secondStart = now;
  }
  ++g_framesThisSecond;

  if (g_services.beginGraphicsFrame != nullptr) g_services.beginGraphicsFrame();
  Runner_Step();
  if (g_services.endGraphicsFrame != nullptr) g_services.endGraphicsFrame(Pending() < 0 && g_drawEvents);
  if (!state.switchGame.empty()) Pending() = PENDING_ABORT;

  const int32_t pending = Pending();
  if (pending == PENDING_ABORT || pending == PENDING_END_GAME) {
    state.runState = 0;
    return 60;
  }
  if (pending == PENDING_RESTART_GAME) {
    Runner_EndGame();
    Runner_StartGame();
  } else if (pending >= 0) {
    Runner_SwitchRoom(pending);
  }
  return FrameRate(false);
}

// ---------------------------------------------------------------------------
// Rooms

void Runner_SwitchRoom(int32_t index) {
  DebugConsole()->Output("SwitchRoom to %s\n", Room_Name(index));
  Runner_EndRoom(false);
  Runner_GotoRoom(index, false);
}

void Runner_EndRoom(bool gameEnding) {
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

  // Persistent instances leave a copy behind for the next room.
  for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
    if (!instance->IsActive() || !instance->persistent) continue;
    auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->object_index, false);
    copy->CopyFrom(*instance, false);
    g_carried.push_back(copy);
    instance->marked = 1;
    ++Instance_MarkedCount();
  }
  room->RemoveMarkedInstances();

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
  Instance_ActivationSet().count = 0;
}

void Runner_GotoRoom(int32_t index, bool gameStart) {
  Pending() = PENDING_NONE;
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

  // Carried persistent instances take their place.
  for (CInstance* carried : g_carried) {
    CInstance* target = Instance_Find(carried->id);
    if (target != nullptr) {
      target->CopyFrom(*carried, true);
    } else {
      target = new CInstance(carried->x, carried->y, carried->id, -1, false);
      target->CopyFrom(*carried, true);
      InstanceList_InsertByDepth(room->active, target);
      Instance_MapInsert(target->id, target);
    }
    target->layerId = -1;
    target->onLayer = 0;
    target->carriedMark = 1;
    delete carried;
  }
  g_carried.clear();

  if (fresh) {
    std::vector<int32_t> ids;
    ids.swap(room->createdIds);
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
  room->RemoveMarkedInstances();
  if (gameStart) {
    Room_PerformEventAll(EVENT_OTHER, OTHER_GAME_START);
    room->RemoveMarkedInstances();
  }
  if (fresh && room->creationCode != nullptr) {
    RunCreationCode(*room);
    if (World_Settings().headless) Process_Exit(0);
  }
  Room_PerformEventAll(EVENT_OTHER, OTHER_ROOM_START);
  if (Room_Current() == room) room->RemoveMarkedInstances();
}

void Runner_StartGame() {
  const RunnerConfig& config = Runner_Config();
  WorldSettings& settings = World_Settings();
  settings.secondGeneration = config.header.secondGeneration;
  settings.objectScript = config.header.objectScript;
  settings.headless = Runner_Options().headless;
  World_BindPendingRoom(&Runner_State().pendingRoom);
  ObjectLists_Build();
  g_stepCount = 0;
  GlobalVariables_ResetForGame();
  Room_SetOrder(config.header.roomOrder);
  if (Room_LastInstanceId() < config.header.lastObjectId) Room_SetLastInstanceId(config.header.lastObjectId);
  Room_RuntimeTable().clear();
  Room_RuntimeTable().resize(Room_Count());
  CarriedInstances_Free();
  const int32_t first = Room_First() >= 0 ? Room_First() : 0;
  Pending() = first;
  Runner_GotoRoom(first, true);
  if (Pending() >= 0) Runner_SwitchRoom(Pending());
}

void Runner_EndGame() {
  Runner_EndRoom(true);
  Room_SetCurrent(-1, nullptr);
  Room_RuntimeTable().clear();
  CarriedInstances_Free();
  Collision_ResetTree();
}

void CarriedInstances_Free() {
  for (CInstance* instance : g_carried) delete instance;
  g_carried.clear();
}
