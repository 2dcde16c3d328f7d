// The current room of the client the game's benchmarks run in.
#pragma once

#include <cstdint>

#include "core/program.h"

// A remote player's balloon fixture needs a room with physics.
inline void GivePhysicsToTheRoom() {
  int32_t create = CALLABLE_NONE;
  Callable_Resolve("physics_world_create", &create);
  RValue scale = RValue_MakeReal(0.1), result = RValue_MakeUndefined();
  RValue* args[] = {&scale};
  Callable_Call(nullptr, nullptr, result, 1, create, args);
  RValue_Destruct(&result);
}
