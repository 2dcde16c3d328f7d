#include "systems/lit_up_glow.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(litup_sys, litup_emit, litup_part);

namespace {
constexpr int kGlowSize = 40;
constexpr int kShapeFrame = 1;
}  // namespace

void DrawLitUpGlow(Me me, const Var& mask, const Var& glow, const Value& mask_xscale, const Value& mask_angle,
                   const Value& left, const Value& top) {
  if (!surface_exists(me[mask])) me[mask] = surface_create(kGlowSize, kGlowSize);
  if (!surface_exists(me[glow])) me[glow] = surface_create(kGlowSize, kGlowSize);
  // A black cover with a hole of the shape.
  surface_set_target(me[mask]);
  draw_clear(c_black);
  draw_set_blend_mode(bm_subtract);
  draw_sprite_ext(spr_litup, kShapeFrame, kGlowSize / 2, kGlowSize / 2, mask_xscale, 1, mask_angle, c_white, 1);
  surface_reset_target();
  // Fresh particles, covered outside the hole.
  surface_set_target(me[glow]);
  draw_clear(c_black);
  draw_set_blend_mode(bm_normal);
  part_emitter_region(me[litup_sys], me[litup_emit], 0, kGlowSize, 0, kGlowSize, ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[litup_sys], me[litup_emit], me[litup_part], irandom_range(50, 100));
  part_system_drawit(me[litup_sys]);
  draw_surface(me[mask], 0, 0);
  draw_set_blend_mode(bm_add);
  surface_reset_target();
  // Black adds nothing.
  draw_surface(me[glow], left, top);
  draw_set_blend_mode(bm_normal);
}

}  // namespace game
