// Target arguments of the world's builtins: -1 self and -2 other become the
// ids of those instances when they exist; every other value stays as given.
#pragma once

#include <cstdint>

#include "core/args.h"
#include "world/instance.h"

inline constexpr int32_t TARGET_NOONE = -4;

inline int32_t Target_Resolve(int32_t target, const CInstance* self, const CInstance* other) {
  if (target == -1 && self != nullptr) return self->id;
  if (target == -2 && other != nullptr) return other->id;
  return target;
}

// The target argument at `index`, resolved.
inline int32_t Target_Arg(RValue* args, int index, const CInstance* self, const CInstance* other) {
  return Target_Resolve(ZRGI32(args, index), self, other);
}
