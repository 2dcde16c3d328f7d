// Setting up the game's instances from a benchmark: variables by name and
// the first instance of an object, through the runner's own functions.
#pragma once

#include "core/array_ref.h"
#include "core/string_ref.h"
#include "core/variables.h"
#include "world/instance.h"
#include "world/instance_iterator.h"
#include "world/object.h"
#include "world/variable_access.h"

// Takes over `value` (its reference, if any).
inline void Set(CInstance* instance, const char* name, RValue value) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

inline void SetText(CInstance* instance, const char* name, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  Set(instance, name, value);
}

// The first active instance of an object, or nullptr.
inline CInstance* FirstOf(const char* object) {
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return it.Current();
  }
  return nullptr;
}
