// One step of a system, against the formulas written out here: with the
// generator seeded, each case replays the random draws a particle's set-up
// makes (in their order: speed, direction, angle, life, colour, size, start
// frame, seed; a range of width 0 draws nothing) and computes what the
// particle must hold after every update.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "particle_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The draws of one particle's set-up, replayed from the same seed.
struct Replay {
  explicit Replay(int32_t seed) { Random_Seed(seed); }
  double Linear(double min, double max) { return max - min > 0 ? min + Random_Real(1) * (max - min) : min; }
  int32_t Seed() { return int32_t(Random_Int(100000)); }
};

double Triangle(int64_t phase, int period) {
  double q = double(phase % period) / (period / 4);
  if (q > 2) q = 4 - q;
  return q - 1;
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }
uint32_t MergeOracle(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = Channel(a, shift) * (1 - t) + Channel(b, shift) * t;
    out |= uint32_t(std::nearbyint(v)) << shift;
  }
  return out;
}

struct Expected {
  double x, y, speed, direction, size, alpha;
  uint32_t colour;
};

struct FormulaCase {
  std::string name;
  std::function<void(int32_t type)> setUp;
  // The particle after `step` updates, from the replayed draws.
  std::function<Expected(int step, Replay& draws)> expected;
  int steps = 6;
};

// A particle made at (100, 100), updated `steps` times, compared field by
// field after each update.
void RunCase(const FormulaCase& c, int32_t seed) {
  SCOPED_TRACE(c.name);
  Particle_Reset();
  const int32_t type = ParticleType_Create();
  c.setUp(type);
  const int32_t ps = ParticleSystem_Create();
  Random_Seed(seed);
  ParticleSystem_CreateParticles(ps, 100, 100, type, 1);
  for (int step = 1; step <= c.steps; ++step) {
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_CountParticles(ps), 1) << "step " << step;
    const Particle& p = ParticleSystem_Get(ps)->particles[0];
    Replay draws(seed);
    const Expected e = c.expected(step, draws);
    EXPECT_EQ(p.age, step);
    EXPECT_NEAR(p.x, e.x, 1e-3) << "step " << step;
    EXPECT_NEAR(p.y, e.y, 1e-3) << "step " << step;
    EXPECT_NEAR(p.speed, e.speed, 1e-4) << "step " << step;
    EXPECT_NEAR(p.direction, e.direction, 1e-3) << "step " << step;
    EXPECT_NEAR(p.size, e.size, 1e-5) << "step " << step;
    EXPECT_NEAR(p.alpha, e.alpha, 1e-5) << "step " << step;
    EXPECT_EQ(uint32_t(p.colour), e.colour) << "step " << step;
  }
}

// Straight-line motion with constant speed s along d degrees for n steps.
Expected Line(double s, double d, int n) {
  const double r = d * kPi / 180;
  return {100 + n * s * std::cos(r), 100 - n * s * std::sin(r), s, d, 1, 1, 0xFFFFFF};
}

const std::vector<FormulaCase>& Cases() {
  static const std::vector<FormulaCase> cases = {
      {"speed drawn from its range, direction fixed",
       [](int32_t t) { ParticleType_SetSpeed(t, 2, 4, 0, 0), ParticleType_SetDirection(t, 30, 30, 0, 0); },
       [](int n, Replay& d) { return Line(d.Linear(2, 4), 30, n); }},
      {"direction drawn from its range",
       [](int32_t t) { ParticleType_SetSpeed(t, 3, 3, 0, 0), ParticleType_SetDirection(t, 0, 360, 0, 0); },
       [](int n, Replay& d) { return Line(3, d.Linear(0, 360), n); }},
      {"speed increment, never below 0", [](int32_t t) { ParticleType_SetSpeed(t, 5, 5, -2, 0); },
       [](int n, Replay&) {
         const double speeds[] = {5, 3, 1, 0, 0, 0, 0};
         double x = 100;
         for (int i = 1; i <= n; ++i) x += speeds[i];
         return Expected{x, 100, speeds[n], 0, 1, 1, 0xFFFFFF};
       }},
      {"direction increment turns the motion",
       [](int32_t t) { ParticleType_SetSpeed(t, 2, 2, 0, 0), ParticleType_SetDirection(t, 0, 0, 15, 0); },
       [](int n, Replay&) {
         double x = 100, y = 100;
         for (int i = 1; i <= n; ++i) x += 2 * std::cos(15 * i * kPi / 180), y -= 2 * std::sin(15 * i * kPi / 180);
         return Expected{x, y, 2, 15.0 * n, 1, 1, 0xFFFFFF};
       }},
      {"gravity from rest falls 1, 2, 3 ... pixels", [](int32_t t) { ParticleType_SetGravity(t, 1, 270); },
       [](int n, Replay&) { return Expected{100, 100 + n * (n + 1) / 2.0, double(n), 270, 1, 1, 0xFFFFFF}; }},
      {"gravity across a horizontal motion",
       [](int32_t t) { ParticleType_SetSpeed(t, 3, 3, 0, 0), ParticleType_SetGravity(t, 0.5f, 270); },
       [](int n, Replay&) {
         const double vy = 0.5 * n;  // down
         double y = 100;
         for (int i = 1; i <= n; ++i) y += 0.5 * i;
         const double a = std::atan2(vy, 3) * 180 / kPi;
         return Expected{100 + 3.0 * n, y, std::hypot(3, vy), 360 - a, 1, 1, 0xFFFFFF};
       }},
      {"direction wiggle moves, the stored direction stays",
       [](int32_t t) { ParticleType_SetSpeed(t, 4, 4, 0, 0), ParticleType_SetDirection(t, 90, 90, 0, 30); },
       [](int n, Replay& d) {
         const int64_t seed = d.Seed();
         double x = 100, y = 100;
         for (int i = 1; i <= n; ++i) {
           const double m = (90 + 30 * Triangle(i + 3 * seed, 24)) * kPi / 180;
           x += std::cos(m) * 4, y -= std::sin(m) * 4;
         }
         return Expected{x, y, 4, 90, 1, 1, 0xFFFFFF};
       },
       30},
      {"speed wiggle", [](int32_t t) { ParticleType_SetSpeed(t, 4, 4, 0, 2); },
       [](int n, Replay& d) {
         const int64_t seed = d.Seed();
         double x = 100;
         for (int i = 1; i <= n; ++i) x += 4 + 2 * Triangle(i + 4 * seed, 20);
         return Expected{x, 100, 4, 0, 1, 1, 0xFFFFFF};
       },
       25},
      {"size drawn, grows, never below 0", [](int32_t t) { ParticleType_SetSize(t, 0.5f, 1.5f, -0.25f, 0); },
       [](int n, Replay& d) {
         const double size = std::max(0.0, float(d.Linear(0.5, 1.5)) - 0.25 * n);
         return Expected{100, 100, 0, 0, size, 1, 0xFFFFFF};
       }},
      {"reversed size range gives its minimum without a draw",
       [](int32_t t) { ParticleType_SetSize(t, 0.4f, 0.3f, 0, 0), ParticleType_SetSpeed(t, 1, 3, 0, 0); },
       [](int n, Replay& d) {
         Expected e = Line(d.Linear(1, 3), 0, n);
         e.size = 0.4f;
         return e;
       }},
      {"alpha through start, middle and end over a life of 10",
       [](int32_t t) { ParticleType_SetAlpha3(t, 1, 0.5f, 0), ParticleType_SetLife(t, 10, 10); },
       [](int n, Replay&) {
         const double f = 2.0 * n / 10;
         const double a = f < 1 ? (1 - f) * 1 + f * 0.5 : (2 - f) * 0.5;
         return Expected{100, 100, 0, 0, 1, a, 0xFFFFFF};
       },
       9},
      {"two colours merge by age over the life",
       [](int32_t t) { ParticleType_SetColour2(t, 0x0000FF, 0xFF8000), ParticleType_SetLife(t, 8, 8); },
       [](int n, Replay&) { return Expected{100, 100, 0, 0, 1, 1, MergeOracle(0x0000FF, 0xFF8000, n / 8.0)}; }, 7},
      {"three colours pass the middle one at half the life",
       [](int32_t t) { ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000), ParticleType_SetLife(t, 8, 8); },
       [](int n, Replay&) {
         const double t = 2.0 * n / 8;
         const uint32_t c = t < 1 ? MergeOracle(0x0000FF, 0x00FF00, t) : MergeOracle(0x00FF00, 0xFF0000, t - 1);
         return Expected{100, 100, 0, 0, 1, 1, c};
       },
       7},
      {"RGB ranges drawn once, red then green then blue",
       [](int32_t t) {
         ParticleType_SetColourRGB(t, 10, 200, 0, 0, 100, 110);
         ParticleType_SetLife(t, 50, 60);
       },
       [](int, Replay& d) {
         d.Linear(50, 60);  // the life comes first
         const uint32_t r = uint32_t(d.Linear(10, 200));
         const uint32_t b = uint32_t(d.Linear(100, 110));
         return Expected{100, 100, 0, 0, 1, 1, r | b << 16};
       }},
      {"a random mix of two colours, fixed at creation",
       [](int32_t t) { ParticleType_SetColourMix(t, 0x000000, 0xFFFFFF); },
       [](int, Replay& d) {
         return Expected{100, 100, 0, 0, 1, 1, MergeOracle(0, 0xFFFFFF, float(Random_Real(1)))};
         (void)d;
       }},
  };
  return cases;
}

class ParticleFormulas : public ParticleTest {};

TEST_F(ParticleFormulas, EachOptionFollowsItsFormulaOverFrames) {
  for (const FormulaCase& c : Cases()) {
    for (int32_t seed : {1, 77, 424242}) RunCase(c, seed);
  }
}

TEST_F(ParticleFormulas, HsvRangesGiveTheColourOfTheDrawnTriple) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetColourHSV(t, 85, 86, 255, 256, 255, 256);  // pure green
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  EXPECT_EQ(uint32_t(At(ps, 0).colour), 0x00FF00u);
}

// ---------------------------------------------------------------------------
// Particles that make particles
// ---------------------------------------------------------------------------

TEST_F(ParticleFormulas, DeathSpawnsAreMadeWhereTheParticleDiedAndAgeInTheSamePass) {
  const int32_t shortLived = ParticleType_Create(), after = ParticleType_Create();
  ParticleType_SetLife(shortLived, 1, 1);
  ParticleType_SetSpeed(shortLived, 5, 5, 0, 0);
  ParticleType_SetDeath(shortLived, 3, after);
  ParticleType_SetLife(after, 10, 10);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 50, 60, shortLived, 1);
  ParticleSystem_Update(ps);
  ASSERT_EQ(ParticleSystem_CountParticles(ps), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(ps, i).type, after);
    EXPECT_EQ(At(ps, i).age, 1);
    EXPECT_FLOAT_EQ(At(ps, i).x, 50);  // where the first one was when it died, before moving
    EXPECT_FLOAT_EQ(At(ps, i).y, 60);
  }
}

TEST_F(ParticleFormulas, StepSpawnsFollowTheirCountAndChance) {
  const int32_t parent = ParticleType_Create(), child = ParticleType_Create();
  ParticleType_SetLife(parent, 100, 100);
  ParticleType_SetStep(parent, 2, child);
  ParticleType_SetLife(child, 100, 100);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, parent, 1);
  for (int step = 1; step <= 4; ++step) {
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_CountParticles(ps), 1 + 2 * step);
  }
  // One in four: about a quarter of 4000 steps spawn one.
  Particle_Reset();
  const int32_t p2 = ParticleType_Create(), c2 = ParticleType_Create();
  ParticleType_SetLife(p2, 5000, 5000);
  ParticleType_SetStep(p2, -4, c2);
  ParticleType_SetLife(c2, 5000, 5000);
  const int32_t ps2 = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps2, 0, 0, p2, 1);
  for (int step = 0; step < 4000; ++step) ParticleSystem_Update(ps2);
  const int32_t spawned = ParticleSystem_CountParticles(ps2) - 1;
  EXPECT_GT(spawned, 850);
  EXPECT_LT(spawned, 1150);
}

TEST_F(ParticleFormulas, AStepTypeOfItselfIsReportedAndSpawnsNothing) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetStep(t, 1, t);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 2);
  ConsoleLog log;
  ParticleSystem_Update(ps);
  ParticleSystem_Update(ps);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 2);
  EXPECT_EQ(log.Count("a particle cannot spawn another of the same type"), 4);
}

TEST_F(ParticleFormulas, CompactionKeepsTheSurvivorsInTheirOrder) {
  const int32_t shortLived = ParticleType_Create(), longLived = ParticleType_Create();
  ParticleType_SetLife(shortLived, 1, 1);
  ParticleType_SetLife(longLived, 10, 10);
  const int32_t ps = ParticleSystem_Create();
  for (int i = 0; i < 6; ++i) ParticleSystem_CreateParticles(ps, float(i), 0, i % 2 ? longLived : shortLived, 1);
  ParticleSystem_Update(ps);
  ASSERT_EQ(ParticleSystem_CountParticles(ps), 3);
  EXPECT_FLOAT_EQ(At(ps, 0).x, 1);
  EXPECT_FLOAT_EQ(At(ps, 1).x, 3);
  EXPECT_FLOAT_EQ(At(ps, 2).x, 5);
}

TEST_F(ParticleFormulas, ParticlesOfADestroyedTypeAgeAndDieButDoNotMove) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSpeed(t, 3, 3, 0, 0);
  ParticleType_SetLife(t, 3, 3);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 10, 10, t, 1);
  ParticleType_Destroy(t);
  ParticleSystem_Update(ps);
  EXPECT_EQ(At(ps, 0).age, 1);
  EXPECT_FLOAT_EQ(At(ps, 0).x, 10);
  ParticleSystem_Update(ps);
  ParticleSystem_Update(ps);
  EXPECT_EQ(ParticleSystem_CountParticles(ps), 0);
}

TEST_F(ParticleFormulas, UpdateAllSkipsSystemsWithoutAutomaticUpdate) {
  const int32_t t = ParticleType_Create();
  const int32_t on = ParticleSystem_Create(), off = ParticleSystem_Create();
  ParticleSystem_CreateParticles(on, 0, 0, t, 1);
  ParticleSystem_CreateParticles(off, 0, 0, t, 1);
  ParticleSystem_SetAutoUpdate(off, false);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(At(on, 0).age, 1);
  EXPECT_EQ(At(off, 0).age, 0);
  ParticleSystem_Update(off);  // by hand it still steps
  EXPECT_EQ(At(off, 0).age, 1);
}

// The step's walk passes over systems with nothing to update. What every
// system holds after many walks, with systems idle, woken by new particles,
// by a stream set and cut, cleared and destroyed between walks, is what
// updating every system by hand gives from the same seed.
TEST_F(ParticleFormulas, UpdateAllGivesWhatUpdatingEverySystemGives) {
  struct Snapshot {
    std::vector<std::vector<float>> systems;  // per id: age, x, y of each particle
    bool operator==(const Snapshot&) const = default;
  };
  const auto run = [](bool walk) {
    Particle_Reset();
    Random_Seed(kSeed);
    const int32_t t = ParticleType_Create(), spawner = ParticleType_Create();
    ParticleType_SetLife(t, 10, 30);
    ParticleType_SetSpeed(t, 0.5f, 2, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetLife(spawner, 2, 4);
    ParticleType_SetStep(spawner, -3, t);  // draws a random number each step
    std::vector<int32_t> systems;
    for (int i = 0; i < 300; ++i) systems.push_back(ParticleSystem_Create());
    const int32_t streaming = systems[150];
    const int32_t emitter = ParticleEmitter_Create(streaming);
    ParticleEmitter_SetRegion(streaming, emitter, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    for (int frame = 0; frame < 40; ++frame) {
      if (frame % 7 == 0) ParticleSystem_CreateParticles(systems[size_t(frame * 5 % 300)], 1, 2, t, 3);
      if (frame % 11 == 3) ParticleSystem_CreateParticles(systems[size_t(frame * 13 % 300)], 4, 5, spawner, 2);
      if (frame == 5) ParticleEmitter_SetStream(streaming, emitter, t, 2);
      if (frame == 20) ParticleEmitter_SetStream(streaming, emitter, t, 0);
      if (frame == 25) ParticleEmitter_SetStream(streaming, emitter, spawner, -2);
      if (frame == 12) ParticleSystem_ClearParticles(systems[35]);
      if (frame == 17) ParticleSystem_Destroy(systems[70]);
      if (frame == 18) systems[70] = ParticleSystem_Create();
      if (walk) {
        ParticleSystem_UpdateAll();
      } else {
        for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id)
          if (ParticleSystem_Exists(id)) ParticleSystem_Update(id);
      }
    }
    Snapshot shot;
    for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id) {
      std::vector<float>& row = shot.systems.emplace_back();
      for (int32_t i = 0; i < ParticleSystem_CountParticles(id); ++i) {
        const Particle& p = At(id, i);
        row.insert(row.end(), {float(p.age), p.x, p.y});
      }
    }
    return shot;
  };
  const Snapshot walked = run(true), byHand = run(false);
  size_t live = 0;
  for (const auto& row : walked.systems) live += row.size() / 3;
  EXPECT_GT(live, 20u);
  EXPECT_TRUE(walked == byHand);
}

// Records lie side by side in blocks: one stays where it is while thousands
// more are made and freed around it, and a block emptied and made again
// gives its ids back in order.
TEST_F(ParticleFormulas, ASystemStaysWhereItIsWhileTheTableChanges) {
  const int32_t t = ParticleType_Create();
  const int32_t kept = ParticleSystem_Create();
  ParticleSystem_CreateParticles(kept, 3, 4, t, 2);
  const ParticleSystem* where = ParticleSystem_Get(kept);
  std::vector<int32_t> made;
  for (int i = 0; i < 5000; ++i) made.push_back(ParticleSystem_Create());
  for (int32_t id : made) ParticleSystem_Destroy(id);
  EXPECT_EQ(ParticleSystem_Get(kept), where);
  EXPECT_EQ(ParticleSystem_CountParticles(kept), 2);
  EXPECT_EQ(ParticleSystem_TableLength(), 5001);
  for (int32_t id = 1; id <= 300; ++id) {
    ASSERT_EQ(ParticleSystem_Create(), id);
    EXPECT_EQ(ParticleSystem_CountParticles(id), 0);
    EXPECT_NE(ParticleSystem_Get(id), nullptr);
  }
  EXPECT_FALSE(ParticleSystem_Exists(301));
  EXPECT_FALSE(ParticleSystem_Exists(5000));
  EXPECT_FALSE(ParticleSystem_Exists(5001));
}

}  // namespace
