// Where a player's head is, for the cosmetics worn on it (the halo and the
// fuming hat skins).
#pragma once

#include "core/game_api.h"

namespace game {

// (axis "x" or "y", weapon source "self" or "other") -> that coordinate of
// the calling player's head, in room pixels: from its body sprite and
// frame, or while it attacks, from the weapon it swings ("other": the
// remote player's `weapon`; otherwise `draw_weapon`). Any other axis gives
// the real 0.
extern const Script get_headpos;

}  // namespace game
