// The tint of a stat ability's blast, shared by the local and the remote
// players' visuals: each stat's colour, kept on the visual, and a hybrid
// ability's even mix of its two stats' colours; and the blast's pace and
// idle jitter, the same for both.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

inline constexpr double kBlastSpeed = 1.65;  // 15 frames in 10 steps
inline constexpr double kBlastJitter = 8;    // pixels about the player, idle

// Sets the six stat colours on the visual (`c_agi` ... `c_jump`).
void SetStatColours(Me me);

// The visual's `image_blend` for the ability named `ability` from its own
// colours; a name the table does not hold ("bigh", another case, a number)
// leaves the tint as it was.
void TintForAbility(Me me, const Value& ability);

}  // namespace game
