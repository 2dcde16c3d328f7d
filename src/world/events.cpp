#include "world/events.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/room/run_state.h"

namespace {

constexpr int32_t kMaxDepth = 32;
int32_t g_depth = 0;
int32_t g_asyncLoad = -1;
EventTraceHook g_trace = nullptr;
// What every event of every instance asks for, held here for the whole run
// rather than looked up each time: the current-event globals (which
// event_type, event_number and event_object read), the actions' relative
// flag, the pending room change and the objects' chain generation.
ErrorContext& g_context = Error_State().context;
bool& g_relative = Action_RelativeFlag();
const int32_t& g_pendingRoom = World_PendingRoom();
const uint32_t& g_objectChainGeneration = Object_ChainGeneration();
const uint32_t& g_instanceNodeFrees = InstanceNode_FreeCount();
bool& g_codeError = Error_State().codeError;

// The list-driven walk of a pass: the objects of the event's dispatch list
// in order, each object's own instances from the head, reading the next node
// before the event runs. `step` is the counter value the pass read.
// `forObject(objectIndex, object)` gives the action for that object's
// instances. `order` is the pass's table of the instances it visits.
template <typename ForObject>
void WalkDispatchObjects(int32_t type, int32_t subtype, uint64_t step, InstanceWalkOrder& order, ForObject forObject) {
  const ObjectIndexList listed = ObjectLists_Get(type, subtype);
  if (listed.count == 0) return;
  // The list as the pass began: an event that changes a parent rebuilds the
  // lists, which may move them.
  const std::vector<int32_t> objects(listed.items, listed.items + listed.count);
  InstanceListWalk walk(order, InstanceListWalk::Lines::LinkAndEvents);
  for (const int32_t objectIndex : objects) {
    CObject* object = Object_Lookup(objectIndex);
    if (object == nullptr) continue;
    auto&& action = forObject(objectIndex, *object);
    // Nodes record the node kNodeDistance further on as they pass, a hint
    // the next pass prefetches: following `next` waits on memory at each node.
    // An event that frees nodes may have freed those passed: they are
    // forgotten then.
    constexpr uint32_t kNodeDistance = 16;
    InstanceNode* recent[kNodeDistance] = {};
    uint32_t visited = 0;
    uint32_t frees = g_instanceNodeFrees;
    for (InstanceNode* node = object->ownInstances.head; node != nullptr;) {
      InstanceNode* next = node->next;
      CInstance* instance = node->instance;
      if (instance == nullptr) break;
      // The next instance's record is on its way while this one runs, and so
      // are the hinted node and the instance the pass visited further on.
      if (next != nullptr && next->instance != nullptr) {
        InstanceListWalk::Prefetch(instance, next->instance, InstanceListWalk::Lines::LinkAndEvents);
      }
      __builtin_prefetch(node->walkAhead);
      walk.Visit(instance);
      InstanceNode*& slot = recent[visited++ % kNodeDistance];
      if (slot != nullptr && slot->walkAhead != node) slot->walkAhead = node;
      slot = node;
      if (instance->IsActive() && instance->creationStep <= step) action(instance);
      if (frees != g_instanceNodeFrees) {
        std::fill(std::begin(recent), std::end(recent), nullptr);
        frees = g_instanceNodeFrees;
      }
      node = next;
    }
  }
}

// The table of the passes with no table of their own (they share it).
InstanceWalkOrder& SharedWalkOrder() {
  static InstanceWalkOrder order;
  return order;
}

template <typename Action>
void WalkDispatch(int32_t type, int32_t subtype, uint64_t step, Action action) {
  WalkDispatchObjects(type, subtype, step, SharedWalkOrder(),
                      [&action](int32_t, const CObject&) -> Action& { return action; });
}

uint64_t BeginPass() { return Instance_StepCounter()++; }

// The event of (type, subtype) in the chain of object `owner` while it runs:
// one level deeper, and the current-event globals (which event_type,
// event_number, event_object and error reports read) naming it. Depth and
// globals come back on every exit, a fatal error's included. False (having
// reported it) when the events nest too deep to run another.
class EventScope {
 public:
  EventScope(CInstance* self, int32_t owner, int32_t type, int32_t subtype, CEvent* event)
      : objectIndex_(g_context.objectIndex), type_(g_context.eventType), subtype_(g_context.eventSubtype) {
    if (g_depth + 1 > kMaxDepth) {
      RuntimeError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
      return;
    }
    entered_ = true;
    ++g_depth;
    g_context.objectIndex = owner;
    g_context.eventType = type;
    g_context.eventSubtype = subtype;
    if (g_trace != nullptr) g_trace(self, owner, type, subtype, event);
  }
  ~EventScope() {
    if (!entered_) return;
    --g_depth;
    g_context.objectIndex = objectIndex_;
    g_context.eventType = type_;
    g_context.eventSubtype = subtype_;
  }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
  bool Entered() const { return entered_; }

 private:
  int32_t objectIndex_, type_, subtype_;
  bool entered_ = false;
};

// Runs the native `unit` of an event's code as Code_Execute would run it,
// without its result value: what the unit sees (its event, the relative
// flag, the cleared code error) is the same.
void RunUnit(CInstance* self, CInstance* other, CompiledEventFunction unit) {
  // The flag comes back on every exit (an error in outside input unwinds).
  struct KeepRelative {
    bool outer = g_relative;
    ~KeepRelative() { g_relative = outer; }
  } keep;
  g_relative = false;
  g_codeError = false;
  unit(self, other);
}

// The native unit an event's code runs, null when it runs anything else.
CompiledEventFunction NativeUnit(const CEvent* event) {
  return event != nullptr ? Code_NativeEvent(event->code) : nullptr;
}

// Runs `event`, found for (type, subtype) in the chain of object `owner`; a
// native unit straight.
void RunEvent(CInstance* self, CInstance* other, int32_t owner, int32_t type, int32_t subtype, CEvent* event) {
  const EventScope scope(self, owner, type, subtype, event);
  if (!scope.Entered()) return;
  if (const CompiledEventFunction unit = NativeUnit(event)) RunUnit(self, other, unit);
  else event->Execute(self, other);
}

// RunEvent of an event whose code is the native `unit`, found once by a walk
// for many instances.
void RunNativeEvent(CInstance* self, CInstance* other, int32_t owner, int32_t type, int32_t subtype, CEvent* event,
                    CompiledEventFunction unit) {
  const EventScope scope(self, owner, type, subtype, event);
  if (scope.Entered()) RunUnit(self, other, unit);
}

// Whether an event may run now: while a room change is pending only some do.
bool MayRunWhilePending(const CInstance* self, int32_t type) {
  if (g_pendingRoom != PENDING_NONE) {
    // Life-cycle events still run, so that an instance destroyed meanwhile
    // gets its Destroy and its Clean Up (where a game releases what the
    // instance holds); the others only for what outlives the room.
    const bool lifeCycle = type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_CLEANUP ||
                           type == EVENT_ALARM || type == EVENT_OTHER || type == EVENT_PRECREATE;
    const CRoom* room = Room_Current();
    const bool persists = (self != nullptr && self->persistent) || (room != nullptr && room->persistent);
    return lifeCycle || persists;
  }
  return true;
}

bool InsideRoomByPosition(const CInstance* instance, const CRoom& room) {
  return instance->x >= 0 && instance->x <= room.width && instance->y >= 0 && instance->y <= room.height;
}

}  // namespace

// Here, beside the event runner that inlines it: every event of every
// instance runs through it.
bool CEvent::Execute(CInstance* self, CInstance* other) {
  // Each event's actions start without the relative flag; the flag of the
  // event that caused this one comes back afterwards.
  const bool outerRelative = g_relative;
  g_relative = false;
  RValue result = RValue_MakeUndefined();
  const bool ran = Code_ExecuteReport(self, other, code, &result, 1);
  RValue_FreeToUndefined(&result);
  g_relative = outerRelative;
  return ran;
}

uint64_t Event_BeginPass() { return BeginPass(); }
void Event_ForEachListed(int32_t type, int32_t subtype, uint64_t step, void (*visit)(CInstance*, void*),
                         void* context) {
  WalkDispatch(type, subtype, step, [visit, context](CInstance* instance) { visit(instance, context); });
}

int32_t Event_Depth() { return g_depth; }
int32_t& Async_Load() { return g_asyncLoad; }
void Event_SetTraceHook(EventTraceHook hook) { g_trace = hook; }

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  CObject* object = Object_Lookup(objectIndex);
  if (object == nullptr) return;
  int32_t owner = objectIndex;
  CEvent* event = object->FindEvent(type, subtype, &owner);
  if (event == nullptr) return;
  RunEvent(self, other, owner, type, subtype, event);
}

void PerformEvent_Checked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  if (type == EVENT_CLEANUP && Error_State().occurred) return;
  if (!MayRunWhilePending(self, type)) return;
  PerformEvent(self, other, objectIndex, type, subtype);
}

void Instance_PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype) {
  if (instance == nullptr) return;
  PerformEvent_Checked(instance, other, instance->object_index, type, subtype);
}

void Room_PerformEventAll(int32_t type, int32_t subtype) {
  if (World_PendingRoom() != PENDING_NONE) return;
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive()) PerformEvent_Checked(instance, instance, instance->object_index, type, subtype);
    instance = next;
  }
}

void HandleStep(int32_t kind) {
  const uint64_t step = BeginPass();
  // Each of the three step passes visits its own instances.
  static InstanceWalkOrder orders[3];
  InstanceWalkOrder& order = kind >= 0 && kind < 3 ? orders[kind] : SharedWalkOrder();
  WalkDispatchObjects(EVENT_STEP, kind, step, order, [kind](int32_t objectIndex, const CObject& object) {
    // The object's event is found once for its instances. An instance whose
    // object changed during the pass, or a pass in which the objects' events
    // or parents changed, looks it up again as a single event would.
    // A native unit is called straight, as its code entry would call it.
    int32_t owner = objectIndex;
    CEvent* const event = object.FindEvent(EVENT_STEP, kind, &owner);
    const CompiledEventFunction unit = NativeUnit(event);
    const uint32_t generation = g_objectChainGeneration;
    return [=](CInstance* instance) {
      if (instance->object_index != objectIndex || generation != g_objectChainGeneration) {
        Instance_PerformEvent(instance, instance, EVENT_STEP, kind);
      } else if (event != nullptr && MayRunWhilePending(instance, EVENT_STEP)) {
        if (unit != nullptr) {
          RunNativeEvent(instance, instance, owner, EVENT_STEP, kind, event, unit);
        } else {
          RunEvent(instance, instance, owner, EVENT_STEP, kind, event);
        }
      }
    };
  });
}

void HandleAlarm() {
  const uint64_t step = BeginPass();
  for (int32_t n = 0; n < 12; ++n) {
    WalkDispatch(EVENT_ALARM, n, step, [n](CInstance* instance) {
      if (instance->alarms[n] < 0) return;
      if (--instance->alarms[n] == 0) Instance_PerformEvent(instance, instance, EVENT_ALARM, n);
    });
  }
}

void HandleOther() {
  const CRoom* room = Room_Current();
  if (room == nullptr) return;
  uint64_t step = BeginPass();
  WalkDispatch(EVENT_OTHER, OTHER_OUTSIDE_ROOM, step, [room](CInstance* instance) {
    bool inside;
    if (instance->HasCollisionShape()) {
      instance->UpdateBoundingBox();
      inside = instance->bboxRight >= 0 && instance->bboxLeft <= room->width && instance->bboxBottom >= 0 &&
               instance->bboxTop <= room->height;
    } else {
      inside = InsideRoomByPosition(instance, *room);
    }
    if (inside) {
      instance->outsideRoom = 0;
      return;
    }
    // Once per exit.
    if (instance->outsideRoom == 0) Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
    instance->outsideRoom = 1;
  });
  step = BeginPass();
  WalkDispatch(EVENT_OTHER, 1, step, [room](CInstance* instance) {
    bool within;
    if (instance->HasCollisionShape()) {
      instance->UpdateBoundingBox();
      within = instance->bboxLeft >= 0 && instance->bboxRight <= room->width && instance->bboxTop >= 0 &&
               instance->bboxBottom <= room->height;
    } else {
      within = InsideRoomByPosition(instance, *room);
    }
    if (!within) Instance_PerformEvent(instance, instance, EVENT_OTHER, 1);
  });
  if (!room->viewsEnabled) return;
  // View regions of unrotated views; a rotated view uses its bounding
  // rectangle.
  for (int32_t v = 0; v < 8; ++v) {
    const RoomView& view = room->views[v];
    if (!view.visible) continue;
    const int32_t left = int32_t(std::nearbyint(view.xview)), top = int32_t(std::nearbyint(view.yview));
    const int32_t right = int32_t(std::nearbyint(view.xview + view.wview));
    const int32_t bottom = int32_t(std::nearbyint(view.yview + view.hview));
    step = BeginPass();
    WalkDispatch(EVENT_OTHER, 40 + v, step, [=](CInstance* instance) {
      bool outside;
      if (instance->HasCollisionShape()) {
        instance->UpdateBoundingBox();
        outside = instance->bboxRight < left || right < instance->bboxLeft || instance->bboxBottom < top ||
                  bottom < instance->bboxTop;
      } else {
        outside = instance->x < left || instance->x > right || instance->y < top || instance->y > bottom;
      }
      if (outside) Instance_PerformEvent(instance, instance, EVENT_OTHER, 40 + v);
    });
    step = BeginPass();
    WalkDispatch(EVENT_OTHER, 50 + v, step, [=](CInstance* instance) {
      if (!instance->HasCollisionShape()) return;
      instance->UpdateBoundingBox();
      if (instance->bboxRight < left || right < instance->bboxLeft || instance->bboxBottom < top ||
          bottom < instance->bboxTop) {
        return;
      }
      const bool strictlyInside = instance->bboxRight < right && left < instance->bboxLeft &&
                                  instance->bboxBottom < bottom && top < instance->bboxTop;
      if (!strictlyInside) Instance_PerformEvent(instance, instance, EVENT_OTHER, 50 + v);
    });
  }
}

void Async_PerformEvent(int32_t subtype, int32_t asyncLoad) {
  // 68 is raised by the networking service itself, inside its poll; 66 by
  // the in-app purchase store (Async_PerformEventForAll).
  const bool handled = (subtype >= 60 && subtype <= 64) || (subtype >= 67 && subtype <= 75);
  if (!handled) return;
  Async_PerformEventForAll(subtype, asyncLoad);
}

void Async_PerformEventForAll(int32_t subtype, int32_t asyncLoad) {
  const uint64_t step = BeginPass();
  const int32_t saved = g_asyncLoad;
  g_asyncLoad = asyncLoad;
  WalkDispatch(EVENT_OTHER, subtype, step, [subtype](CInstance* instance) {
    PerformEvent(instance, instance, instance->object_index, EVENT_OTHER, subtype);
  });
  g_asyncLoad = saved;
}
