// Drawing inside the particle area: what a shape is drawn from.
#pragma once

#include <cstdint>

#include "assets/sprite.h"
#include "graphics/device.h"
#include "particles/particles.h"

// A shape's picture: the game file's embedded image when it has one, else
// our texture; neither when the textures were never made.
struct ParticleShapeImage {
  const TexturePageEntry* entry = nullptr;
  GR_Texture texture = 0;
};
ParticleShapeImage Particle_ShapeImage(int32_t shape);
// The 64 x 64 coverage bytes of a shape (null outside 0..13), for tests.
const uint8_t* Particle_ShapeCoverage(int32_t shape);
void Particle_FreeShapeTextures();
void Particle_ForgetShapeImages();
