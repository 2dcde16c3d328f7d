// Bad input: ids that name nothing, runaway spawning and streams. Nothing
// crashes or hangs, and a system's memory stays bounded by its limit.
#include "particle_fixture.h"

namespace {

class ParticleBadInput : public ParticleTest {};

TEST_F(ParticleBadInput, IdsThatNameNothingDoNothing) {
  ConsoleLog log;
  for (int32_t bad : {-1, 0, 5, 1000, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(ParticleSystem_Exists(bad));
    EXPECT_EQ(ParticleSystem_CountParticles(bad), 0);
    EXPECT_EQ(ParticleSystem_GetLayer(bad), -1);
    EXPECT_EQ(ParticleEmitter_Create(bad), -1);
    ParticleSystem_Update(bad);
    ParticleSystem_Clear(bad);
    ParticleSystem_Destroy(bad);
    ParticleSystem_SetDepth(bad, 3);
    ParticleEmitter_Burst(bad, 0, 0, 10);
  }
  EXPECT_EQ(log.Text(), "");  // silent so far
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(7, 0, 0, 0, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, 42, 1);
  ParticleSystem_CreateParticlesColour(ps, 0, 0, -1, 0, 1);
  EXPECT_EQ(log.Count("part_particles_create :: particle system does not exist!"), 1);
  EXPECT_EQ(log.Count("part_particles_create :: particle type does not exist!"), 2);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

TEST_F(ParticleBadInput, ATypeWhoseDeathMakesItselfWithLife0StopsAtTheLimit) {
  ConsoleLog log;
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 0, 0);
  ParticleType_SetDeath(t, 2, t);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  ParticleSystem_Update(ps);  // every one dies at once and makes two more, until the system is full
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
  EXPECT_LE(ParticleSystem_Get(ps)->particles.size(), size_t(PARTICLE_SYSTEM_LIMIT));
  EXPECT_EQ(log.Count("particle system is full"), 1);
  ParticleSystem_Update(ps);  // nothing left
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

TEST_F(ParticleBadInput, AStreamOfABillionAFrameFillsTheSystemAndNoMore) {
  ConsoleLog log;
  const int32_t t = ParticleType_Create();
  ParticleType_SetLife(t, 3, 3);
  const int32_t ps = ParticleSystem_Create();
  const int32_t em = ParticleEmitter_Create(ps);
  ParticleEmitter_SetRegion(ps, em, 0, 10, 0, 10, PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN);
  ParticleEmitter_SetStream(ps, em, t, 1000000000);
  for (int frame = 0; frame < 5; ++frame) {
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_CountParticles(ps), PARTICLE_SYSTEM_LIMIT);
    EXPECT_EQ(ParticleSystem_Get(ps)->particles.size(), size_t(PARTICLE_SYSTEM_LIMIT));
  }
  EXPECT_EQ(log.Count("particle system is full"), 1);
  // A stream of a type that does not exist: one report a burst, not a billion.
  ParticleSystem_ClearParticles(ps);
  ParticleEmitter_SetStream(ps, em, 99, 1000000000);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(log.Count("particle type does not exist"), 1);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

TEST_F(ParticleBadInput, HugeAndNegativeCountsMakeNothingOrAtMostTheLimit) {
  const int32_t t = ParticleType_Create();
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, -5);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 0);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
  const int32_t em = ParticleEmitter_Create(ps);
  ParticleEmitter_Burst(ps, em, t, INT32_MIN);  // a chance of one in 2^31
  EXPECT_LE(ParticleSystem_CountParticles(ps), 1);
  ParticleSystem_CreateParticles(ps, 0, 0, t, INT32_MAX);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), PARTICLE_SYSTEM_LIMIT);
  ParticleSystem_ClearParticles(ps);
  EXPECT_EQ(ParticleSystem_Get(ps)->particles.capacity(), 0u);  // the memory went with them
}

}  // namespace

namespace {

// What the layer code keeps of a system: stored, read back, reset by clearing.
TEST_F(ParticleBadInput, LayeringIsKeptPerSystemAndClearedWithIt) {
  const int32_t ps = ParticleSystem_Create();
  ParticleSystemLayering layering;
  ASSERT_TRUE(ParticleSystem_GetLayering(ps, &layering));
  EXPECT_EQ(layering.element, -1);
  ParticleSystem_SetLayering(ps, {7, 3, true});
  ASSERT_TRUE(ParticleSystem_GetLayering(ps, &layering));
  EXPECT_EQ(layering.element, 7);
  EXPECT_EQ(ParticleSystem_GetLayer(ps), 3);
  EXPECT_TRUE(layering.temporary);
  ParticleSystem_Clear(ps);
  ASSERT_TRUE(ParticleSystem_GetLayering(ps, &layering));
  EXPECT_EQ(layering.layer, -1);
  EXPECT_FALSE(ParticleSystem_GetLayering(ps + 1, &layering));
  ParticleSystem_SetLayering(-1, {1, 1, true});  // ignored
}

}  // namespace
