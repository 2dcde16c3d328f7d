// Damage as the player sees it: the floating numbers of the hits the server
// reports, and the server's table of damage-over-time effects.
#pragma once

#include "core/game_api.h"

namespace game {
// (x, y, kind letter, amount): a floating number there, while the global
// `showdamage` is on.
extern const Script show_damage;
// (): rebuilds the client's `dots` table from its `dot_info_result` text,
// "name:value1:value2;" per effect.
extern const Script save_dot_info;
// (name, "name" | "value1" | "value2") -> that field of the last row of the
// effect, or "--". Leaves the column in the caller's `eid`.
extern const Script get_dot_info;
}  // namespace game
