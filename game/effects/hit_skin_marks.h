// The set-up the two hit-skin mark objects share (obj_hite for the local
// player, obj_hite_dummy for others): the hit sprite and the hit-skin
// variables the players keep under the same names.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

void SetUpHitSkinMark(Me me);

}  // namespace game
