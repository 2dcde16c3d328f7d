// The particle module's life: the reset of each start and
// the shut-down.
#include "particle_draw.h"
#include "particle_model.h"

void Particle_Reset() {
  ParticleSystem_DestroyAll();
  ParticleType_DeleteAll();
  Particle_ForgetShapeImages();
}

void Particle_Shutdown() {
  Particle_Reset();
  Particle_FreeShapeTextures();
}
