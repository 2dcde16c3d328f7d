// Drops shown in the world for the local player to pick up: gold as a
// shower of coins, anything else as one item on the ground.
#pragma once

#include "core/game_api.h"

namespace game {
// (key, x, y, amount, source, unique): at the point, "spr_gold" as coins of
// 1000, 500, 100, 50, 10, 5 and 1 that add up to the amount, any other key
// as one obj_item carrying the key, amount, source and unique id. Works in
// the caller's `ditem`, `dix`, `diy`, `dia`, `dfr`, `duni`, the coin counts
// `c1000` .. `c1`, `c` (the last coin) and `dinst` (the item).
extern const Script display_drop;
}  // namespace game
