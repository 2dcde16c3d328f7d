// The off-screen surfaces the game's effects compose on, and the one
// composition several of them share: particles seen only through a shape.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The surface in `surface` is made again, width x height, when it no
// longer exists (a surface can be lost, or freed by another stage).
void KeepSurface(Me me, const Var& surface, const Value& width, const Value& height);

// Particles seen through a shape, on a square of `side` pixels: on `cover`
// a black layer with a hole the shape of `shape` (sub-image `frame`, its
// origin at the square's centre, x scale `xscale`, turned by `angle`); on
// `glow` a fresh burst of `burst_min` to `burst_max` particles of `type`
// from `emitter` over the whole square, every live particle of `system`
// drawn, and the cover over them; then the glow added onto the target with
// its top-left corner at (left, top), where black adds nothing. Either
// surface that no longer exists is made again. The blend mode is normal
// afterwards; the surfaces are kept.
struct ShapedParticles {
  const Var& system;
  const Var& emitter;
  const Var& type;
  int side;
  int burst_min, burst_max;
  Value shape, frame, xscale, angle;
};
void DrawParticlesThroughShape(Me me, const ShapedParticles& particles, const Var& cover, const Var& glow,
                               const Value& left, const Value& top);

}  // namespace game
