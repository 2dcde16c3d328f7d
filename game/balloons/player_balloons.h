// What an owner needs to hold balloons: the local player, remote players,
// monsters, the balloon merchant and balloon stands.
#pragma once

#include <cstdint>

#include "core/game_api.h"

namespace game {

// `balloons`, a new map of the balloons held; `ballcg`, a collision group
// drawn from 1 to 999999; `balfix`, the fixture every balloon of the owner
// is bound with: a circle of `radius` pixels in that group, so the balloons
// of one owner share one group.
void MakeBalloonHolder(Me me, double radius);
// Frees what MakeBalloonHolder made, when the owner goes.
void FreeBalloonHolder(Me me);

// The physics library keeps 16-bit groups, but owners draw theirs from a
// million: each number in use gets a positive 16-bit group of its own (the
// same for every owner that drew the same number), so the fixtures that
// meet through their group are those the numbers say. A number's group is
// given back when its last owner lets go of it, and handed out again only
// after every other free group.
int32_t BalloonGroupFor(int32_t number);
void ReleaseBalloonGroup(int32_t number);
// How many numbers hold a group (for tests).
int32_t BalloonGroupsInUse();

}  // namespace game
