// What running code (the interpreter and the game's compiled units) calls to
// reach instances: variables on an instance and through target selectors,
// and the with-statement that runs a block for every instance a target
// selects.
#pragma once

#include <cstdint>

#include "core/program/variables.h"
#include "core/value.h"

// ============================================================================
// Variable access
//
// Variable access on instances and through target selectors: -3 every
// instance of the room, 0-99999 an object's instances (with those of its
// descendants), 100000 and above an instance id. Self and other are the
// caller's to resolve.

struct CInstance;

// A variable of one instance below BUILTIN_VARIABLE_LIMIT is a builtin one,
// from VARIABLE_ID_BASE on its own. The choice between them is inline (game
// units read and write their instances' variables this way in every event);
// the own-variable accesses are not. These take an id below the builtin
// limit as the table does (a name bound to no builtin reaches them so).
bool Variable_GetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result);
// The value of an instance's own variable where it lies (made unset when
// new, as a read makes it); null for an id that names none.
RValue* Variable_OwnSlotOnInstance(CInstance* instance, int32_t id);
bool Variable_SetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value);
inline bool Variable_GetOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result) {
  if (id >= BUILTIN_VARIABLE_LIMIT) return Variable_GetOwnOnInstance(instance, id, arrayIndex, result);
  const BuiltinVariableEntry* entry = BuiltinVariable_Entry(id);
  return entry != nullptr && entry->getter(instance, arrayIndex, result);
}
inline bool Variable_SetOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value) {
  if (id >= BUILTIN_VARIABLE_LIMIT) return Variable_SetOwnOnInstance(instance, id, arrayIndex, value);
  const BuiltinVariableEntry* entry = BuiltinVariable_Entry(id);
  return entry != nullptr && entry->canSet && entry->setter(instance, arrayIndex, value);
}

// The same through a builtin variable's entry found beforehand (a bound
// name keeps it): no table look-up. An entry emptied since reads nothing and
// takes no write, as an id outside the table.
inline bool Variable_GetBuiltinOnInstance(const BuiltinVariableEntry& entry, CInstance* instance, int32_t arrayIndex,
                                          RValue* result) {
  return entry.getter != nullptr && entry.getter(instance, arrayIndex, result);
}
inline bool Variable_SetBuiltinOnInstance(const BuiltinVariableEntry& entry, CInstance* instance, int32_t arrayIndex,
                                          RValue* value) {
  return entry.canSet && entry.setter(instance, arrayIndex, value);
}

// Reads from the first active instance found (an instance id may name a
// deactivated one). Nothing found: sets Variable_NotFound(), false.
bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
// Writes to every instance found; the last setter's result. Reaching none
// reports "Unable to find any instance for object index ..." as a runtime error.
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
// Variable_SetSlotOnTarget of each whole slot in turn, the instances found
// once: each instance's slots are written one after the other, which leaves
// what writing each slot to every instance would (a slot is a cell of each).
void Variable_SetSlotsOnTarget(int32_t target, int32_t count, const int32_t* slots, RValue* const* values);
// An instance id's instance found once for several accesses in a row (one
// event's writes of a slot's fields): the instance, or null when the id
// names none or one marked destroyed. The accesses through it read and write
// as those through the id do, and reach nothing once it is marked destroyed.
// It is valid for the rest of the event: the room frees destroyed instances
// only between events.
CInstance* Variable_FindTargetInstance(int32_t id);
bool Variable_GetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result);
void Variable_SetOnFoundInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* value);
// The object name of a target for messages; "<unknown_object>" when none.
const char* Variable_TargetObjectName(int32_t target);

// ============================================================================
// The with-statement
//
// The with-statement: runs a block once for every instance a target selects,
// rebinding self and other, from the last selected instance to the first.
//
//   WithIterator it;
//   if (With_Begin(&it, &self, &other, target) > 0) {
//     do { ...block... } while (With_Next(&it, &self));
//   }
//   With_End(&it, &self, &other);

struct CInstance;

struct WithIterator {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** list;    // managed heap; entry 0 is null and ends the walk
  CInstance** cursor;  // one past the next entry to visit
};

// The count of instances selected (self is already the first of them), 0 for
// none, -1 for the unsupported selectors -4, -5 and -7.
int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
bool With_Next(WithIterator* it, CInstance** self);
// Frees the list and restores self and other; always called.
void With_End(WithIterator* it, CInstance** self, CInstance** other);

// The gathering list: each instance at most once, in order of addition (a
// second addition moves it to the end).
void GatherList_Add(CInstance* instance);
void GatherList_Remove(CInstance* instance);
void GatherList_Clear();
int32_t GatherList_Count();
CInstance* GatherList_First();
