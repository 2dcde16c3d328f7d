#include "effects/lit_up_glow.h"

#include "effects/work_surfaces.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(litup_sys, litup_emit, litup_part);

namespace {
constexpr int kGlowSize = 40;
constexpr int kShapeFrame = 1;
}  // namespace

void DrawLitUpGlow(Me me, const Var& mask, const Var& glow, const Value& mask_xscale, const Value& mask_angle,
                   const Value& left, const Value& top) {
  DrawParticlesThroughShape(
      me, {litup_sys, litup_emit, litup_part, kGlowSize, 50, 100, spr_litup, kShapeFrame, mask_xscale, mask_angle},
      mask, glow, left, top);
}

}  // namespace game
