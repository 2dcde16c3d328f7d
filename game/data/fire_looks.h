// The flare cinders that rise from the game's small fires: the flames of the
// spr_cs monster and the fire-starter hit images.
#pragma once

#include "systems/constants.h"
#include "systems/effect_groups.h"

namespace game {

constexpr ParticleLook FireCinder(const char* type) {
  return {.type = type,
          .look = Shape(pt_shape_flare),
          .size = Args(0.09, 0.11, 0, 0),
          .colour = Colour(c_orange, c_red),
          .alpha = Args(1, 1, 0),
          .speed = Args(1, 2, 0, 0),
          .direction = Args(85, 95, 0, 0),
          .additive = Blend::kAdditive,
          .life = Args(12, 20)};
}

}  // namespace game
