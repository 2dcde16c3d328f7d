// The colours item names and trait tier words are drawn in.
#pragma once

#include "core/game_api.h"

namespace game {
// (item key or prize name | tier word, "name1" | "name2" | "trait1" |
// "trait2") -> the fill (1) or rim (2) colour, or 0 (black).
extern const Script item_text_color;
}  // namespace game
