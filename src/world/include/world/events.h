// Event dispatch: every event runs through PerformEvent, and the per-step
// passes walk the dispatch lists in the frame's fixed order.
#pragma once

#include <cstdint>

#include "world/event_names.h"

struct CInstance;
class CEvent;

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
void Event_ForEachListed(int32_t type, int32_t subtype, uint64_t step, void (*visit)(CInstance*, void*),
                         void* context);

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
