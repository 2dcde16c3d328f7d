// What an item is, read from its key alone: fused weapons and potions.
#pragma once

#include "core/game_api.h"

namespace game {
// (weapon key) -> 1 for a fused weapon ("spr_" base "_" fusion), else 0.
extern const Script weapon_fused;
// (key) -> 1 for one of the six potions and vials of the potion dial.
extern const Script is_potion;
// (key) -> the potion's place on the dial, 0 to 5, or -1.
extern const Script get_potion_slot;
}  // namespace game
