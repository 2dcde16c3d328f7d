// What a player needs to hold balloons.
#pragma once

#include "core/game_api.h"

namespace game {

// `balloons`, a new map of the balloons held; `ballcg`, a collision group
// drawn from 1 to 999999; `balfix`, the fixture every balloon of the player
// is bound with: a circle of `radius` pixels in that group, so the balloons
// of one player share one group.
void MakeBalloonHolder(Me me, double radius);

}  // namespace game
