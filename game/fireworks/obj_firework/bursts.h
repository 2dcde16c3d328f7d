// What a rocket shows when it bursts (fireworks/data/firework_shows.h).
#pragma once

#include "core/game_api.h"

namespace game {
// Picks the colour pair of a "Random" rocket into its `fwc`, `col1`, `col2`.
void ChooseFireworkColours(Me me);
// The "Random" burst of the pattern `number`, from the shared system and
// types, recoloured with the pair. Returns whether the pattern exists.
bool FireRandomBurst(Me me, const Value& number);
// The "Colorful" burst of the pattern `number`, from the rocket's own
// system and types.
bool FireColorfulBurst(Me me, const Value& number);
}  // namespace game
