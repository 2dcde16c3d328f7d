// The boss battle on the ship: the server's stages applied to its
// controller, obj_bb.
#pragma once

#include "core/game_api.h"

namespace game {
// (stage) -> 0. A stage below 10 is the battle's phase; the first stage
// that finds no ground (and every stage 2) builds the battle's platforms
// and walls; stages 10 to 13 then start a volley of balls or switch the
// shield.
extern const Script progress_bb;
}  // namespace game
