// How scripts name the instances a builtin, a `with` or a variable access acts
// on: a few negative selectors, an object index (its instances and those of
// its descendants), or an instance id.
#pragma once

#include <cstdint>

#include "core/args.h"
#include "world/instance.h"
#include "world/object.h"

inline constexpr int32_t TARGET_SELF = -1;
inline constexpr int32_t TARGET_OTHER = -2;
inline constexpr int32_t TARGET_ALL = -3;     // every instance of the room
inline constexpr int32_t TARGET_NOONE = -4;
inline constexpr int32_t TARGET_GLOBAL = -5;
inline constexpr int32_t TARGET_BUILTIN = -6;  // as self where instances are selected
inline constexpr int32_t TARGET_LOCAL = -7;
// Instance ids start here; below it a non-negative target is an object index.
inline constexpr int32_t INSTANCE_ID_FIRST = 100000;

inline bool Target_IsInstanceId(int32_t target) { return target >= INSTANCE_ID_FIRST; }

// Self and other become the ids of those instances when they exist; every
// other value stays as given.
inline int32_t Target_Resolve(int32_t target, const CInstance* self, const CInstance* other) {
  if (target == TARGET_SELF && self != nullptr) return self->id;
  if (target == TARGET_OTHER && other != nullptr) return other->id;
  return target;
}

// Whether `instance` is among those an all, instance id or object target
// selects.
inline bool Target_Matches(const CInstance* instance, int32_t target) {
  if (target == TARGET_ALL) return true;
  if (Target_IsInstanceId(target)) return instance->id == target;
  return Object_InstanceIsOf(instance, target);
}

// The target argument at `index`, resolved.
inline int32_t Target_Arg(RValue* args, int index, const CInstance* self, const CInstance* other) {
  return Target_Resolve(Arg_Int32(args, index), self, other);
}
