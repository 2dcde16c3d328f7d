// The colours both kinds of player keep from their creation on.
#pragma once

#include "core/game_api.h"

namespace game {

// `color_impatient` ... `color_extreme`: the fused weapon's sparkle takes the
// colour of the weapon's trait.
void SetFuseTraitColours(Me me);

// `part_iticip_shift` (seven colours) and `part_iticip_pt_color` (three),
// through which the Prism and Pulsing Torched weapon skins cycle, with the
// position and timer of the cycle at 0.
void SetTorchedColourCycles(Me me);

// `replay_outline`, the outline of the second level tag, and the two tints
// of a glitching weapon skin.
void SetTagAndGlitchColours(Me me);

}  // namespace game
