// The colours item names, trait tier words and fusion traits are drawn in.
#pragma once

#include "core/game_api.h"

namespace game {
// (item key or prize name | tier word, "name1" | "name2" | "trait1" |
// "trait2") -> the fill (1) or rim (2) colour, or 0 (black).
extern const Script item_text_color;

// `color_impatient`, `color_lightweight`, `color_mighty`, `color_piercing`
// and `color_swift` of `me`: the colours of the five traits a weapon fusion
// may give.
void SetFusionTraitColours(Me me);
}  // namespace game
