// Instances of the game's objects for its benchmarks: made in a row, their
// variables set by name, and gone again.
#pragma once

#include <cstdint>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "world/instance.h"
#include "world/room.h"

inline void Set(CInstance* instance, const char* name, RValue value) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

inline void SetText(CInstance* instance, const char* name, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  Set(instance, name, value);
}

inline CInstance* FirstOf(const char* object) {
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return it.Current();
  }
  return nullptr;
}

// The active instances of `object`, in the room's order.
inline std::vector<CInstance*> AllOf(const char* object) {
  std::vector<CInstance*> found;
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) found.push_back(it.Current());
  }
  return found;
}

// `count` instances of `object`, `spacing` pixels apart from (0, y).
inline std::vector<CInstance*> MakeInstances(const char* object, int count, float spacing, float y) {
  std::vector<CInstance*> made;
  for (int i = 0; i < count; ++i)
    made.push_back(Instance_Find(Instance_Create(spacing * float(i), y, Object_Find(object))));
  return made;
}

inline void DestroyAll(const std::vector<CInstance*>& made) {
  for (CInstance* instance : made) Command_DestroyInstance(instance);
  Room_Current()->RemoveMarkedInstances();
}
