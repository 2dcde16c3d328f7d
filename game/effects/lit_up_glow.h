// The lit-up glow: the particles of an instance's `litup_sys`, seen only
// through the shape of frame 1 of `spr_litup` and added onto the picture
// below. The Lit Up hat and the festive October grass platform glow so.
#pragma once

#include "core/game_api.h"

namespace game {

// Burst 50 to 100 new particles of `litup_part` over a 40 x 40 surface
// (`glow`), draw the system onto it, black it out outside the shape (cut
// into `mask`, mirrored by `mask_xscale` and turned by `mask_angle`), and add
// the result onto the target with its top-left corner at (left, top). Either
// surface that no longer exists is made again at 40 x 40. The blend mode is
// normal afterwards.
void DrawLitUpGlow(Me me, const Var& mask, const Var& glow, const Value& mask_xscale, const Value& mask_angle,
                   const Value& left, const Value& top);

}  // namespace game
