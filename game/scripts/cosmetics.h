// The cosmetics the player has learned: each sits in the cosmetics tab as
// its icon item (the item's key followed by "_icon").
#pragma once

#include "core/game_api.h"

namespace game {
// (key) -> 0 when a cosmetic slot holds the key's icon (the skin is
// learned), else 1; works in the caller's `cl_skin`, `cl_io` and each
// cosmetic slot's `cl_skin_check`.
extern const Script can_learn_skin;
// (key) -> 1 when the player rides, sits in or wears the cosmetic (the
// GUI skin and the finisher are not counted), else 0.
extern const Script cosmetic_equipped;
}  // namespace game
