// Fireworks: the shared particle catalogue, the colour helper, the use
// request of a firework item, and launching a rocket.
#pragma once

#include "core/game_api.h"

namespace game {
// (): the shared firework system `partsys_fireworks` and its 28 types, in
// globals. The client object makes them once, at its creation.
extern const Script init_firework_displays;
// (colour, unused) -> a random primary colour for 1, else the colour's
// darker companion (white for any other colour).
extern const Script firework_choose_color;
// (item name, x, y): USE_FIREWORK; the position is not sent.
extern const Script use_firework;

// Frees the shared catalogue: the game keeps particle systems and types
// across a restart, and every login makes the catalogue again.
void FreeFireworkDisplays();

// Launches a rocket of type text `type` at (x, y) and returns it, or noone
// (with one debug line) while the most rockets the client keeps are alive.
Value LaunchFirework(const Value& x, const Value& y, const Value& type);
}  // namespace game
