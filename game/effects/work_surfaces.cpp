#include "effects/work_surfaces.h"

#include "systems/game_code.h"

namespace game {

void KeepSurface(Me me, const Var& surface, const Value& width, const Value& height) {
  if (!surface_exists(me[surface])) me[surface] = surface_create(width, height);
}

void DrawParticlesThroughShape(Me me, const ShapedParticles& particles, const Var& cover, const Var& glow,
                               const Value& left, const Value& top) {
  const int side = particles.side;
  KeepSurface(me, cover, side, side);
  KeepSurface(me, glow, side, side);
  // A black cover with a hole of the shape.
  surface_set_target(me[cover]);
  draw_clear(c_black);
  draw_set_blend_mode(bm_subtract);
  draw_sprite_ext(particles.shape, particles.frame, side / 2, side / 2, particles.xscale, 1, particles.angle, c_white,
                  1);
  surface_reset_target();
  // Fresh particles, covered outside the hole.
  surface_set_target(me[glow]);
  draw_clear(c_black);
  draw_set_blend_mode(bm_normal);
  part_emitter_region(me[particles.system], me[particles.emitter], 0, side, 0, side, ps_shape_rectangle,
                      ps_distr_linear);
  part_emitter_burst(me[particles.system], me[particles.emitter], me[particles.type],
                     irandom_range(particles.burst_min, particles.burst_max));
  part_system_drawit(me[particles.system]);
  draw_surface(me[cover], 0, 0);
  draw_set_blend_mode(bm_add);
  surface_reset_target();
  // Black adds nothing.
  draw_surface(me[glow], left, top);
  draw_set_blend_mode(bm_normal);
}

}  // namespace game
