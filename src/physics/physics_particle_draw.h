// Drawing physics particles with a sprite frame: two textured triangles per
// particle, through the primitive batcher.
#pragma once

#include <cstdint>

struct PhysicsWorld;

struct ParticleDraw {
  uint32_t typeMask = 0;  // a particle is drawn when its flags are 0 or share a bit
  int32_t category = 0;   // 0: every category
  int32_t sprite = -1, frame = 0;
  // The extended form: scale and rotation about each particle, one colour.
  bool extended = false;
  float xscale = 1, yscale = 1, angle = 0;
  uint32_t colour = 0xFFFFFF;
  float alpha = 1;
};

void PhysicsParticles_Draw(PhysicsWorld& world, const ParticleDraw& draw);
