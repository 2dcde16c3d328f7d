// Emitters: bursts and streams over frames, region shapes and
// distributions, ids and their reuse.
#include <cmath>

#include "particle_fixture.h"

namespace {

class ParticleEmitters : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    type = ParticleType_Create();
    ParticleType_SetLife(type, 1000, 1000);
    ps = ParticleSystem_Create();
    em = ParticleEmitter_Create(ps);
  }
  int32_t type = -1, ps = -1, em = -1;
};

TEST_F(ParticleEmitters, BurstsMakeTheirCountAndANegativeCountIsAChance) {
  ParticleEmitter_SetRegion(ps, em, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
  ParticleEmitter_Burst(ps, em, type, 25);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 25);
  ParticleSystem_ClearParticles(ps);
  for (int i = 0; i < 4000; ++i) ParticleEmitter_Burst(ps, em, type, -4);
  EXPECT_NEAR(ParticleSystem_CountParticles(ps), 1000, 120);
}

TEST_F(ParticleEmitters, StreamsAddTheirCountAfterEveryUpdate) {
  ParticleEmitter_SetStream(ps, em, type, 3);
  const int32_t second = ParticleEmitter_Create(ps);
  ParticleEmitter_SetStream(ps, second, type, 2);
  for (int frame = 1; frame <= 5; ++frame) {
    ParticleSystem_UpdateAll();
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 5 * frame);
  }
  ParticleEmitter_Destroy(ps, second);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 28);
  // A stream's particles are updated first in the next frame.
  EXPECT_EQ(At(ps, 27).age, 0);
  EXPECT_EQ(At(ps, 0).age, 5);
}

// A system stops reading its emitters when none streams, and streams again
// from the update after a stream is set: stopped, destroyed, remade, set
// on an emitter not yet in use, and on one that is remade afterwards.
TEST_F(ParticleEmitters, StreamsStopAndStartAgainWhateverHappenedToTheirEmitters) {
  const auto added = [this] {
    const int32_t before = ParticleSystem_CountParticles(ps);
    ParticleSystem_UpdateAll();
    return ParticleSystem_CountParticles(ps) - before;
  };
  ParticleEmitter_SetStream(ps, em, type, 3);
  EXPECT_EQ(added(), 3);
  ParticleEmitter_SetStream(ps, em, type, 0);
  EXPECT_EQ(added(), 0);
  EXPECT_EQ(added(), 0);
  ParticleEmitter_SetStream(ps, em, type, 2);
  EXPECT_EQ(added(), 2);
  ParticleEmitter_Destroy(ps, em);
  EXPECT_EQ(added(), 0);
  // A stream set on a destroyed emitter waits until the emitter is in use,
  // and an emitter made again in its slot starts without a stream.
  ParticleEmitter_SetStream(ps, em, type, 4);
  EXPECT_EQ(added(), 0);
  EXPECT_EQ(ParticleEmitter_Create(ps), em);
  EXPECT_EQ(added(), 0);
  ParticleEmitter_SetStream(ps, em, type, 5);
  EXPECT_EQ(added(), 5);
  // Cleared, the system streams nothing until it is given a stream again.
  ParticleSystem_Clear(ps);
  EXPECT_EQ(added(), 0);
  const int32_t again = ParticleEmitter_Create(ps);
  ParticleEmitter_SetStream(ps, again, type, 1);
  EXPECT_EQ(added(), 1);
}

TEST_F(ParticleEmitters, RegionShapesKeepParticlesInside) {
  struct Case {
    int32_t shape, distribution;
  };
  const Case cases[] = {{PS_SHAPE_RECTANGLE, 0}, {PS_SHAPE_ELLIPSE, 0}, {PS_SHAPE_DIAMOND, 0}, {PS_SHAPE_LINE, 0},
                        {PS_SHAPE_RECTANGLE, 1}, {PS_SHAPE_ELLIPSE, 1}, {PS_SHAPE_DIAMOND, 1}, {PS_SHAPE_LINE, 1},
                        {PS_SHAPE_RECTANGLE, 2}, {PS_SHAPE_ELLIPSE, 2}, {PS_SHAPE_DIAMOND, 2}, {PS_SHAPE_LINE, 2}};
  // Region x 100..300, y 50..150: unit coordinates u = (x - 100) / 200, v = (y - 50) / 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " distribution " << c.distribution);
    ParticleSystem_ClearParticles(ps);
    ParticleEmitter_SetRegion(ps, em, 100, 300, 50, 150, c.shape, c.distribution);
    ParticleEmitter_Burst(ps, em, type, 3000);
    ASSERT_EQ(ParticleSystem_CountParticles(ps), 3000);
    for (int i = 0; i < 3000; ++i) {
      const double u = (At(ps, i).x - 100) / 200.0, v = (At(ps, i).y - 50) / 100.0;
      ASSERT_GE(u, -1e-6);
      ASSERT_LT(u, 1 + 1e-6);
      ASSERT_GE(v, -1e-6);
      ASSERT_LT(v, 1 + 1e-6);
      if (c.shape == PS_SHAPE_ELLIPSE) {
        ASSERT_LE((u - .5) * (u - .5) + (v - .5) * (v - .5), 0.25 + 1e-5);
      } else if (c.shape == PS_SHAPE_DIAMOND) {
        ASSERT_LE(std::fabs(u - .5) + std::fabs(v - .5), 0.5 + 1e-5);
      } else if (c.shape == PS_SHAPE_LINE) {
        ASSERT_NEAR(u, v, 1e-5);  // the diagonal from (xmin, ymin)
      }
    }
  }
}

TEST_F(ParticleEmitters, EllipseBurstsLeaveTheCornersEmpty) {
  ParticleEmitter_SetRegion(ps, em, 0, 100, 0, 100, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR);
  ParticleEmitter_Burst(ps, em, type, 5000);
  int corners = 0;
  for (int i = 0; i < 5000; ++i)
    corners += (At(ps, i).x < 10 || At(ps, i).x > 90) && (At(ps, i).y < 10 || At(ps, i).y > 90);
  EXPECT_EQ(corners, 0);
}

TEST_F(ParticleEmitters, IdsAreReusedAndClearingTheSystemRemovesThem) {
  const int32_t second = ParticleEmitter_Create(ps);
  EXPECT_EQ(second, 1);
  ParticleEmitter_Destroy(ps, em);
  EXPECT_FALSE(ParticleEmitter_Exists(ps, em));
  EXPECT_EQ(ParticleEmitter_Create(ps), em);
  ParticleSystem_Clear(ps);
  EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
  EXPECT_FALSE(ParticleEmitter_Exists(ps, 1));
  EXPECT_EQ(ParticleEmitter_Create(99), -1);
  ParticleEmitter_DestroyAll(ps);
  EXPECT_EQ(ParticleEmitter_Create(ps), 0);
}

TEST_F(ParticleEmitters, BadEmitterIdsAreReportedOrIgnored) {
  ConsoleLog log;
  ParticleEmitter_SetStream(77, 0, type, 1);
  ParticleEmitter_SetStream(ps, 5, type, 1);
  ParticleEmitter_Burst(ps, 5, type, 10);
  ParticleEmitter_Burst(-3, 0, type, 10);
  ParticleEmitter_SetRegion(ps, -1, 0, 1, 0, 1, 0, 0);
  EXPECT_EQ(log.Count("part_emitter_stream :: particle system does not exist!"), 1);
  EXPECT_EQ(log.Count("part_emitter_stream :: specified emitter does not exist"), 1);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
  // A destroyed emitter takes a stream (the flag is not looked at) but never streams.
  ParticleEmitter_Destroy(ps, em);
  ParticleEmitter_SetStream(ps, em, type, 4);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

}  // namespace
