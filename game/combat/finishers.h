// What the pieces of a finisher ask: where a flying body part's blood goes,
// and which finisher (or part) an instance is.
#pragma once

#include "core/game_api.h"

namespace game {
// () -> 0. Run by a body part on itself: aims its next blood burst
// (`blood_dir`) by its sprite and turn: the body bleeds 90 degrees right of
// its turn, the head along it, every other part along it too but one drop
// at a chance of one in two (`blood_count` -2).
extern const Script finisher_parts_blood;

// A finisher, or a piece of one, has the look `skin` (its icon's sprite name).
bool FinisherIs(Me me, const char* skin);
}  // namespace game
