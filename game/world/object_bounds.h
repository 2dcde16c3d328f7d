// How the client keeps to the bounds of what the server makes
// (world/data/world_object_limits.h and the areas' own): a request past a
// bound is dropped with one debug line, so no run of messages grows the
// client without end.
#pragma once

#include <cstdint>

#include "core/game_api.h"

namespace game {

// Whether one more may be kept while `held` are and at most `most` may be.
// At the bound, false and the debug line "<refused>: <most> <held_as>"
// ("Tombstone not placed: 200 tombstones stand").
bool RoomForOneMore(const Value& held, double most, const Value& refused, const char* held_as);

// The same for the live instances of `object`.
bool RoomForInstance(int32_t object, double most, const Value& refused, const char* held_as);

}  // namespace game
