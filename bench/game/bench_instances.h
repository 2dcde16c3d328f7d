// What the game's benchmarks do to instances from plain C++: set their
// variables by name, find the live instances of an object, and destroy a
// set of them at once.
#pragma once

#include <vector>

#include "core/array_ref.h"
#include "core/string_ref.h"
#include "core/variables.h"
#include "world/commands.h"
#include "world/instance.h"
#include "world/instance_iterator.h"
#include "world/object.h"
#include "world/room.h"
#include "world/variable_access.h"

namespace bench_game {

// Sets the instance's variable of that name and releases `value`.
inline void Set(CInstance* instance, const char* name, RValue value) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

inline void SetText(CInstance* instance, const char* name, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  Set(instance, name, value);
}

// The active instances of the object, in the room's order.
inline std::vector<CInstance*> AllOf(const char* object) {
  std::vector<CInstance*> found;
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) found.push_back(it.Current());
  }
  return found;
}

inline CInstance* FirstOf(const char* object) {
  const std::vector<CInstance*> all = AllOf(object);
  return all.empty() ? nullptr : all.front();
}

// Destroys the instances and takes them out of the room at once.
inline void DestroyAll(const std::vector<CInstance*>& made) {
  for (CInstance* instance : made) Command_DestroyInstance(instance);
  Room_Current()->RemoveMarkedInstances();
}

}  // namespace bench_game
