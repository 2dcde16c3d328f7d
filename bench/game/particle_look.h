// A particle type's look from the game's tables, given by the runner's
// particle functions in plain C++: the reference the game's benchmarks
// measure their units against.
#pragma once

#include <cstdint>

#include "effects/effect_groups.h"
#include "particles/particles.h"

inline void ApplyLookInPlainCpp(int32_t type, const game::ParticleLook& look) {
  using game::ColourMode;
  const auto& d = look.look;
  if (d.kind == game::LookKind::kShape) ParticleType_SetShape(type, d.index);
  if (d.kind == game::LookKind::kSprite) ParticleType_SetSprite(type, d.index, d.animate, d.stretch, d.random);
  auto f = [](const game::ParticleArgs& a, int i) { return float(a.values[i]); };
  if (look.size.count) ParticleType_SetSize(type, f(look.size, 0), f(look.size, 1), f(look.size, 2), f(look.size, 3));
  if (look.scale.count) ParticleType_SetScale(type, f(look.scale, 0), f(look.scale, 1));
  const double* c = look.colour.colours;
  if (look.colour.mode == ColourMode::kOne) ParticleType_SetColour1(type, int32_t(c[0]));
  if (look.colour.mode == ColourMode::kTwo) ParticleType_SetColour2(type, int32_t(c[0]), int32_t(c[1]));
  if (look.colour.mode == ColourMode::kThree)
    ParticleType_SetColour3(type, int32_t(c[0]), int32_t(c[1]), int32_t(c[2]));
  if (look.colour.mode == ColourMode::kMix) ParticleType_SetColourMix(type, int32_t(c[0]), int32_t(c[1]));
  if (look.alpha.count == 1) ParticleType_SetAlpha1(type, f(look.alpha, 0));
  if (look.alpha.count == 2) ParticleType_SetAlpha2(type, f(look.alpha, 0), f(look.alpha, 1));
  if (look.alpha.count == 3) ParticleType_SetAlpha3(type, f(look.alpha, 0), f(look.alpha, 1), f(look.alpha, 2));
  if (look.speed.count)
    ParticleType_SetSpeed(type, f(look.speed, 0), f(look.speed, 1), f(look.speed, 2), f(look.speed, 3));
  if (look.direction.count)
    ParticleType_SetDirection(type, f(look.direction, 0), f(look.direction, 1), f(look.direction, 2),
                              f(look.direction, 3));
  if (look.gravity.count) ParticleType_SetGravity(type, f(look.gravity, 0), f(look.gravity, 1));
  if (look.orientation.count)
    ParticleType_SetOrientation(type, f(look.orientation, 0), f(look.orientation, 1), f(look.orientation, 2),
                                f(look.orientation, 3), look.orientation.values[4] > 0.5);
  if (look.additive != game::Blend::kNewType) ParticleType_SetBlend(type, look.additive == game::Blend::kAdditive);
  if (look.life.count) ParticleType_SetLife(type, int32_t(look.life.values[0]), int32_t(look.life.values[1]));
}
