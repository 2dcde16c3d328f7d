// Motion rules the game's movers share.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The friction `friction` taken from the speed `speed` for one step, towards
// 0 and never past it.
void ApplyFriction(Me me, const Var& speed, const Var& friction);

// One step's gain of falling speed: the gravity tunable less `percent_taken`
// per cent of it (the tunable read afresh for each use).
Value GravityLess(const Value& percent_taken);

// Whether the instance has a shape to meet others with: its mask, or its
// sprite when it has no mask. One without meets nothing.
bool HasCollisionShape(Me me);

}  // namespace game
