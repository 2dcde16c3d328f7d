// The flight of the small pieces an effect tosses up (snowball puffs,
// sailor drops): whole pixels sideways and then up or down, without any
// collision, then gravity less the piece's `realgrav` per cent.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// One step of the flight, from the piece's `hspd`, `vspd` and `realgrav`.
void FallFreely(Me me);

}  // namespace game
