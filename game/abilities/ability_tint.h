// The tint of a stat ability's blast, shared by the local and the remote
// players' visuals: each stat's colour, kept on the visual, and a hybrid
// ability's even mix of its two stats' colours.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// Sets the six stat colours on the visual (`c_agi` ... `c_jump`).
void SetStatColours(Me me);

// The visual's `image_blend` for the ability named `ability` from its own
// colours; a name the table does not hold ("bigh", another case, a number)
// leaves the tint as it was.
void TintForAbility(Me me, const Value& ability);

}  // namespace game
