// Variable access on instances and through target selectors: -3 every
// instance of the room, 0-99999 an object's instances (with those of its
// descendants), 100000 and above an instance id. Self and other are the
// caller's to resolve.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "core/variables.h"

struct CInstance;

// A variable of one instance below BUILTIN_VARIABLE_LIMIT is a builtin one,
// from VARIABLE_ID_BASE on its own. Inline: game units read and write their
// instances' variables this way in every event.
bool Variable_GetOwnOnInstance(CInstance* instance, int32_t id, int32_t arrayIndex, RValue* result);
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

// Reads from the first active instance found (an instance id may name a
// deactivated one). Nothing found: sets Variable_NotFound(), false.
bool Variable_GetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* result);
bool Variable_GetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
// Writes to every instance found; the last setter's result. Reaching none
// reports "Unable to find any instance for object index ..." as a runtime error.
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t arrayIndex, RValue* value);
void Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
// The object name of a target for messages; "<unknown_object>" when none.
const char* Variable_TargetObjectName(int32_t target);
