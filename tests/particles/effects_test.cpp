// The built-in effects: which system each goes to, how many particles of
// which settings, the speed factor, and clearing.
#include <cmath>

#include "core/game_loading.h"
#include "particle_fixture.h"
#include "platform/frame_timer.h"

namespace {

int32_t g_roomSpeed = 30;

class ParticleEffects : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    g_roomSpeed = 30;
    Game_SetRoomSpeedSource(&g_roomSpeed);  // the game's clock, as a room of that speed sets it
    Game_SetFramesLastSecond(30);           // no room current: the effects' room is 640 x 480
  }
  void TearDown() override {
    Game_SetRoomSpeedSource(nullptr);
    Game_SetFramesLastSecond(0);
    ParticleTest::TearDown();
  }
  static int32_t Below() { return Effect_BelowSystem(); }
  static int32_t Above() { return Effect_AboveSystem(); }
};

TEST_F(ParticleEffects, TheFirstEffectMakesTwoSystemsAnd35Types) {
  Effect_Create(true, 6, 10, 10, 1, 0xFFFFFF);
  ASSERT_TRUE(ParticleSystem_Exists(Below()));
  ASSERT_TRUE(ParticleSystem_Exists(Above()));
  EXPECT_FLOAT_EQ(ParticleSystem_Get(Below())->depth, 100000);
  EXPECT_FLOAT_EQ(ParticleSystem_Get(Above())->depth, -100000);
  for (int32_t t = 0; t < 35; ++t) EXPECT_TRUE(ParticleType_Exists(t)) << t;
  EXPECT_FALSE(ParticleType_Exists(35));
  Effect_Clear();
  EXPECT_EQ(ParticleSystem_CountParticles(Below()), 0);
  EXPECT_TRUE(ParticleSystem_Exists(Below()));
}

TEST_F(ParticleEffects, EachKindGoesBelowOrAboveWithItsCount) {
  struct Case {
    int32_t kind, size, count;
  };
  const Case cases[] = {{0, 1, 21}, {1, 1, 1},  {2, 0, 1},  {3, 0, 75}, {3, 1, 150}, {3, 2, 250}, {4, 0, 6},
                        {4, 5, 11}, {5, 2, 16}, {6, 0, 1},  {7, 1, 1},  {8, 2, 1},   {9, 1, 1},   {10, 0, 2},
                        {10, 1, 5}, {10, 2, 9}, {11, 0, 1}, {11, 1, 3}, {11, 2, 7}};
  for (const Case& c : cases) {
    for (bool below : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size << (below ? " below" : " above"));
      Effect_Create(below, c.kind, 320, 240, c.size, 0x00FF00);
      const int32_t mine = below ? Below() : Above(), other = below ? Above() : Below();
      EXPECT_EQ(ParticleSystem_CountParticles(mine), c.count);
      EXPECT_EQ(ParticleSystem_CountParticles(other), 0);
      Effect_Clear();
    }
  }
  // Kinds outside 0..11 make nothing (and no systems when none were made).
  Particle_Reset();
  Effect_Create(true, 12, 0, 0, 1, 0);
  Effect_Create(true, -1, 0, 0, 1, 0);
  EXPECT_FALSE(ParticleSystem_Exists(0));
}

TEST_F(ParticleEffects, AnExplosionIsTwentyInTheColourAndOneBlack) {
  Effect_Create(false, 0, 50, 60, 0, 0x123456);
  ASSERT_EQ(ParticleSystem_CountParticles(Above()), 21);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(At(Above(), i).colour, 0x123456);
    EXPECT_FLOAT_EQ(At(Above(), i).speed, 2);
    EXPECT_GE(At(Above(), i).lifetime, 10);
    EXPECT_LT(At(Above(), i).lifetime, 15);
  }
  EXPECT_EQ(At(Above(), 20).colour, 0);
  EXPECT_EQ(At(Above(), 20).lifetime, 15);
}

TEST_F(ParticleEffects, TheSpeedFactorScalesSpeedsAndLives) {
  struct Case {
    int32_t roomSpeed, fps;
    float factor;
  };
  const Case cases[] = {{30, 30, 1}, {60, 20, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 55, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.roomSpeed << " " << c.fps);
    g_roomSpeed = c.roomSpeed;
    Game_SetFramesLastSecond(c.fps);
    Effect_Create(true, 0, 0, 0, 0, 0xFFFFFF);
    const Particle& burst = At(Below(), 0);
    EXPECT_FLOAT_EQ(burst.speed, 2 * c.factor);
    EXPECT_GE(burst.lifetime, int(std::nearbyint(10 / c.factor)));
    EXPECT_LT(burst.lifetime, int(std::nearbyint(15 / c.factor)));
    Effect_Clear();
  }
}

// In a second-generation game the speed the game is meant to run at is the
// main frame timer's target (game_set_speed moves it), not a room's speed.
TEST_F(ParticleEffects, SecondGenerationGamesScaleByTheFrameTimersTarget) {
  Game_SettingsToFill().secondGeneration = true;
  g_roomSpeed = 30;
  Game_SetFramesLastSecond(60);
  for (const auto& [target, factor] : {std::pair{60.0, 0.5f}, std::pair{30.0, 1.0f}}) {
    FrameTimer_SetFPS(FrameTimer_Main(), target);
    Effect_Create(true, 0, 0, 0, 0, 0xFFFFFF);
    EXPECT_FLOAT_EQ(At(Below(), 0).speed, 2 * factor) << target;
    Effect_Clear();
  }
  Game_SettingsToFill().secondGeneration = false;
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
}

TEST_F(ParticleEffects, RainFallsFromAboveTheWholeRoomWhereverItWasAsked) {
  for (int i = 0; i < 200; ++i) Effect_Create(true, 10, -5000, 9000, 2, 0xFFFFFF);
  const int32_t n = ParticleSystem_CountParticles(Below());
  ASSERT_EQ(n, 1800);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(At(Below(), i).x, 0);
    EXPECT_LT(At(Below(), i).x, 768);
    EXPECT_GE(At(Below(), i).y, -30);
    EXPECT_LT(At(Below(), i).y, -10);
    EXPECT_EQ(At(Below(), i).lifetime, 96);  // nearest(480 * 0.2)
    EXPECT_FLOAT_EQ(At(Below(), i).direction, 260);
  }
}

TEST_F(ParticleEffects, AnyOtherSizeIsMediumAndTheSmallStarStartsAtItsMinimum) {
  Effect_Create(false, 1, 0, 0, 5, 0xFFFFFF);  // ring, medium
  ParticleSystem_Update(Above());
  EXPECT_FLOAT_EQ(At(Above(), 0).size, 0.25f);
  Effect_Clear();
  Effect_Create(false, 6, 0, 0, 0, 0xFFFFFF);  // small star: range 0.4 to 0.3
  EXPECT_FLOAT_EQ(At(Above(), 0).size, 0.4f);
}

TEST_F(ParticleEffects, DestroyedSystemsAndTypesAreMadeAgain) {
  Effect_Create(true, 7, 0, 0, 1, 0);
  ParticleSystem_Destroy(Below());
  Effect_Create(true, 7, 0, 0, 1, 0);
  EXPECT_EQ(ParticleSystem_CountParticles(Below()), 1);
  ParticleType_DeleteAll();
  Effect_Create(true, 7, 0, 0, 1, 0);
  EXPECT_TRUE(ParticleType_Exists(34));
  EXPECT_EQ(ParticleSystem_CountParticles(Below()), 2);
}

}  // namespace
