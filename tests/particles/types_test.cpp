// Particle types: the table's ids, clearing, the ranged random numbers with
// their distributions, the colour modes at creation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "particle_fixture.h"

namespace {

class ParticleTypes : public ParticleTest {};

TEST_F(ParticleTypes, IdsAreReusedFromTheFirstEmptySlot) {
  EXPECT_EQ(ParticleType_Create(), 0);
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 2);
  ParticleType_Destroy(1);
  EXPECT_FALSE(ParticleType_Exists(1));
  EXPECT_EQ(ParticleType_Create(), 1);
  EXPECT_EQ(ParticleType_Create(), 3);
  for (int32_t bad : {-1, 4, 1000, INT32_MIN}) {
    EXPECT_FALSE(ParticleType_Exists(bad));
    ParticleType_SetLife(bad, 1, 1);  // ignored
    ParticleType_Destroy(bad);
  }
}

// Long runs of makes and frees, in bursts as rockets make and free their
// types, against the rule itself: the lowest empty slot, else a new one.
// Systems share the table's rule.
TEST_F(ParticleTypes, IdsFollowTheFirstEmptySlotThroughBurstsOfMakesAndFrees) {
  struct Table {
    int32_t (*make)();
    void (*free)(int32_t);
    void (*freeAll)();
  };
  const Table tables[] = {
      {ParticleType_Create, ParticleType_Destroy, ParticleType_DeleteAll},
      {[] { return ParticleSystem_Create(); }, ParticleSystem_Destroy, ParticleSystem_DestroyAll},
  };
  for (const Table& table : tables) {
    std::vector<bool> taken;
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) { return (state = state * 1103515245u + 12345u) / 65536u % n; };
    for (int round = 0; round < 60; ++round) {
      const uint32_t makes = next(120), frees = next(120);
      for (uint32_t i = 0; i < makes; ++i) {
        const auto expected = int32_t(std::find(taken.begin(), taken.end(), false) - taken.begin());
        if (size_t(expected) == taken.size()) taken.push_back(false);
        ASSERT_EQ(table.make(), expected);
        taken[size_t(expected)] = true;
      }
      for (uint32_t i = 0; i < frees && !taken.empty(); ++i) {
        const auto id = int32_t(next(uint32_t(taken.size())));
        table.free(id);
        taken[size_t(id)] = false;
      }
      if (round % 20 == 19) {
        table.freeAll();
        taken.clear();
      }
    }
  }
}

TEST_F(ParticleTypes, ClearingKeepsTheBlendAndTheUpperColourWords) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetBlend(t, true);
  ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_SetLife(t, 5, 9);
  ParticleType_SetSprite(t, 3, false, true, true);
  ParticleType_Clear(t);
  const ParticleType& type = *ParticleType_Get(t);
  EXPECT_TRUE(type.additive);
  EXPECT_EQ(type.colourMode, 0);
  EXPECT_EQ(type.colour[0], 0xFFFFFF);
  EXPECT_EQ(type.colour[3], 4);
  EXPECT_EQ(type.colour[5], 6);
  EXPECT_EQ(type.lifeMin, 100);
  EXPECT_EQ(type.sprite, -1);
  EXPECT_TRUE(type.animate);
  EXPECT_FLOAT_EQ(type.gravityDirection, 270);
}

TEST_F(ParticleTypes, SettersStoreValuesAsGiven) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetAlpha2(t, 1, 0);
  EXPECT_FLOAT_EQ(ParticleType_Get(t)->alphaMiddle, 0.5f);
  ParticleType_SetSize(t, 0.4f, 0.3f, -1, 2);  // no ordering, no clamping
  EXPECT_FLOAT_EQ(ParticleType_Get(t)->sizeMin, 0.4f);
  EXPECT_FLOAT_EQ(ParticleType_Get(t)->sizeMax, 0.3f);
  ParticleType_SetSprite(t, 7, true, false, false);
  ParticleType_SetShape(t, 5);
  EXPECT_EQ(ParticleType_Get(t)->sprite, -1);
  ParticleType_SetColour2(t, 0x123456, 0x654321);
  ParticleType_SetColour1(t, 0xABCDEF);  // the second word stays
  EXPECT_EQ(ParticleType_Get(t)->colour[1], 0x654321);
}

TEST_F(ParticleTypes, ReversedAndEmptyRangesGiveTheirMinimum) {
  for (int distribution = 0; distribution < 3; ++distribution) {
    EXPECT_EQ(Particle_RandomInRange(0.4f, 0.3f, distribution), double(0.4f));
    EXPECT_EQ(Particle_RandomInRange(2, 2, distribution), 2.0);
  }
}

TEST_F(ParticleTypes, DistributionsStayInTheirRangeWithTheirShape) {
  int linear[10] = {}, gaussian[10] = {}, inverse[10] = {};
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const double values[3] = {Particle_RandomInRange(0, 1, 0), Particle_RandomInRange(0, 1, 1),
                              Particle_RandomInRange(0, 1, 2)};
    int* bins[3] = {linear, gaussian, inverse};
    for (int d = 0; d < 3; ++d) {
      ASSERT_GE(values[d], 0.0);
      ASSERT_LT(values[d], 1.0);
      ++bins[d][int(values[d] * 10)];
    }
  }
  for (int b = 0; b < 10; ++b) EXPECT_NEAR(linear[b], kDraws / 10, kDraws / 50);
  // Gaussian: the middle tenths hold the most, the outer ones very few.
  EXPECT_GT(gaussian[4], 5 * gaussian[0]);
  EXPECT_GT(gaussian[5], 5 * gaussian[9]);
  // Inverse gaussian: common near 0 and 1, rare near 0.5.
  EXPECT_GT(inverse[0], 5 * inverse[4]);
  EXPECT_GT(inverse[9], 5 * inverse[5]);
}

TEST_F(ParticleTypes, ChannelRangesNeverReachTheirMaximum) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetColourRGB(t, 0, 2, 0, 0, 254, 255);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 2000);
  bool seen[2] = {};
  for (int i = 0; i < 2000; ++i) {
    const uint32_t c = uint32_t(At(ps, i).colour);
    ASSERT_LT(c & 0xFF, 2u);
    ASSERT_EQ(c >> 16, 254u);
    seen[c & 0xFF] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ParticleTypes, ThreeColoursAtHalfTheLifeGiveTheMiddleOne) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000);
  ParticleType_SetLife(t, 10, 10);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  EXPECT_EQ(At(ps, 0).colour, 0x0000FF);  // the start colour at age 0
  for (int i = 0; i < 5; ++i) ParticleSystem_Update(ps);
  EXPECT_EQ(At(ps, 0).colour, 0x00FF00);
}

TEST_F(ParticleTypes, CreatingInAColourOverridesTheTypesColour) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetColour1(t, 0x00FF00);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticlesColour(ps, 0, 0, t, 0x0000FF, 1);
  EXPECT_EQ(At(ps, 0).colour, 0x0000FF);
  ParticleSystem_Update(ps);  // one colour: it stays
  EXPECT_EQ(At(ps, 0).colour, 0x0000FF);
}

TEST_F(ParticleTypes, DeletingAllTypesEmptiesTheTable) {
  ParticleType_Create();
  ParticleType_Create();
  ParticleType_DeleteAll();
  EXPECT_FALSE(ParticleType_Exists(0));
  EXPECT_EQ(ParticleType_Create(), 0);
}

}  // namespace
