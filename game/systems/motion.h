// Motion rules the game's movers share.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The friction `friction` taken from the speed `speed` for one step, towards
// 0 and never past it.
void ApplyFriction(Me me, const Var& speed, const Var& friction);

}  // namespace game
