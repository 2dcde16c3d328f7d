// Events: their numbering (types 0 to 14 with their subtypes) and the names
// the runtime error report gives them; the dispatch lists, for each event
// the objects that define it or inherit it in ascending object index; and
// dispatch itself: every event runs through PerformEvent, and the per-step
// passes walk the dispatch lists in the frame's fixed order.
#pragma once

#include <cstdint>
#include <vector>

struct CInstance;
struct CObject;
class CEvent;

enum EventType : int32_t {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_COLLISION = 4,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_CLEANUP = 12,
  EVENT_GESTURE = 13,
  EVENT_PRECREATE = 14,
  EVENT_TIMELINE_MOMENT = 100000,  // how a time line moment reports itself
};

enum StepSubtype : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };

enum OtherSubtype : int32_t {
  OTHER_OUTSIDE_ROOM = 0,
  OTHER_GAME_START = 2,
  OTHER_GAME_END = 3,
  OTHER_ROOM_START = 4,
  OTHER_ROOM_END = 5,
  OTHER_ANIMATION_END = 7,
  OTHER_END_OF_PATH = 8,
  OTHER_USER0 = 10,
  OTHER_ASYNC_HTTP = 62,
  OTHER_ASYNC_DIALOG = 63,
  OTHER_ASYNC_NETWORKING = 68,
};

enum DrawSubtype : int32_t {
  DRAW_NORMAL = 0,
  DRAW_GUI = 64,
  DRAW_RESIZE = 65,
  DRAW_BEGIN = 72,
  DRAW_END = 73,
  DRAW_GUI_BEGIN = 74,
  DRAW_GUI_END = 75,
  DRAW_PRE = 76,
  DRAW_POST = 77,
};

// Each returns a text in a buffer of its own that the next call reuses.
const char* Event_KeyName(int32_t code);
const char* Event_MouseName(int32_t subtype);
const char* Event_OtherName(int32_t subtype);
const char* Event_AsyncName(int32_t subtype);
// `objectName` names the other object of a collision event (null: "<undefined>").
const char* Event_Describe(int32_t type, int32_t subtype, const char* (*objectName)(int32_t index) = nullptr);

// Dispatch lists.
struct ObjectIndexList {
  const int32_t* items = nullptr;
  int32_t count = 0;
};

// Rebuilds every list from the object table (game start, parent changes).
void ObjectLists_Build();
void ObjectLists_Free();
// The objects with (type, subtype); empty outside the scanned ranges.
ObjectIndexList ObjectLists_Get(int32_t type, int32_t subtype);

// Two objects of which the first (or the second) finds a collision event
// with the other, own or inherited; the smaller index first.
struct CollisionPair {
  int32_t first, second;
  CObject* a;
  CObject* b;
  bool active;
};
// Listed when the collision events come from the object pairs (no spatial
// index, physics, or the game asks for the pair table); in object order.
const std::vector<CollisionPair>& ObjectLists_CollisionPairs();

// Runs (type, subtype) of `objectIndex` (found through the parent chain) on
// self and other. Nesting deeper than 32 is a fatal error.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// The gate in front of PerformEvent: Clean Up is skipped after a runtime
// error; while a room change is pending Create, Destroy, Alarm, Other and
// PreCreate still run, other events only for persistent instances or rooms.
void PerformEvent_Checked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// The gate with the instance's own object; nothing for a null instance.
void Instance_PerformEvent(CInstance* instance, CInstance* other, int32_t type, int32_t subtype);
// The event on every active instance of the current room (none while a room
// change is pending).
void Room_PerformEventAll(int32_t type, int32_t subtype);

// Current nesting depth of PerformEvent.
int32_t Event_Depth();

// One pass over the dispatch list of (type, subtype) for passes kept by
// other areas (input): `step` comes from Event_BeginPass; every active
// instance created before it is visited, in list order.
uint64_t Event_BeginPass();
void Event_ForEachListed(int32_t type, int32_t subtype, uint64_t step, void (*visit)(CInstance*, void*), void* context);

// Per-step passes. Each reads and advances the step counter; an instance
// created during the pass is not reached by it.
void HandleStep(int32_t kind);
void HandleAlarm();
void HandleOther();
// The asynchronous event `subtype` (60-64, 67-75) to every instance that
// has it; `asyncLoad` is the map id the event sees in async_load.
void Async_PerformEvent(int32_t subtype, int32_t asyncLoad = -1);
// The same dispatch for any subtype (a service that raises its own events).
void Async_PerformEventForAll(int32_t subtype, int32_t asyncLoad = -1);
// The map id of the asynchronous event being dispatched; -1 outside one.
int32_t& Async_Load();

// Tests watch dispatch: called just before an event's code runs, with the
// object index whose table held it.
using EventTraceHook = void (*)(CInstance* self, int32_t ownerIndex, int32_t type, int32_t subtype,
                                const CEvent* event);
void Event_SetTraceHook(EventTraceHook hook);

// ============================================================================
// Events of instances
//
// The core of event_inherited, which the drag-and-drop actions share.

// The running event of the running object's parent, on self.
void Event_Inherited(CInstance* self, CInstance* other);
