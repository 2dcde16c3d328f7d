// The particle kinds on small scenes, each beside plain water where water is
// the measure: what the kind must do, or a quantity that physics keeps, is
// what each test looks at. 10 pixels to the metre; particles of 2 pixels.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "physics/physics_particles.h"
#include "physics_fixture_test.h"

namespace {

struct Extent {
  float left = std::numeric_limits<float>::max(), right = -std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::max(), bottom = -std::numeric_limits<float>::max();
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

class ParticleKindTest : public PhysicsTest {
 protected:
  // A room with a world of gravity `gravityY`, a static floor from x = -700
  // to 1300 whose top is at y = 190 (instance A), and particles of 2 pixels.
  void StartScene(int32_t gravityY, bool floor = true, double friction = 0.2) {
    StartRoom(true, gravityY, {{0, {300, 200}}, {1, {300, 100}}});
    if (floor) {
      const double f = Call("physics_fixture_create", {});
      Call("physics_fixture_set_box_shape", {f, 1000, 10});
      Call("physics_fixture_set_friction", {f, friction});
      Call("physics_fixture_bind", {f, double(A()->id)});
    }
    Call("physics_particle_set_radius", {2});
  }

  // A group of particles of `flags` filling a box of the half sizes (or a
  // circle of radius `halfWidth` when `halfHeight` is 0) at (x, y) pixels.
  int32_t Group(uint32_t flags, double x, double y, double halfWidth, double halfHeight, double speedX = 0,
                uint32_t colour = 0xFFFFFF, uint32_t groupFlags = 0) {
    Call("physics_particle_group_begin",
         {double(flags), double(groupFlags), x, y, 0, speedX, 0, 0, double(colour), 1, 1, 0});
    if (halfHeight > 0) Call("physics_particle_group_box", {halfWidth, halfHeight});
    else Call("physics_particle_group_circle", {halfWidth});
    return int32_t(Call("physics_particle_group_end", {}));
  }

  // The box around a group's particles, in pixels.
  Extent ExtentOf(int32_t slot) {
    Extent e;
    PhysicsParticles& particles = *World()->particles;
    for (int32_t i = 0; i < particles.Count(); ++i) {
      const PhysicsParticle& p = *particles.At(i);
      if (p.group != slot) continue;
      e.left = std::min(e.left, p.position.x * 10), e.right = std::max(e.right, p.position.x * 10);
      e.top = std::min(e.top, p.position.y * 10), e.bottom = std::max(e.bottom, p.position.y * 10);
    }
    return e;
  }

  // Instance B's body: a box of 20 pixels, density 0.5 (2 kilograms), at
  // (300, 100).
  b2Body* Box() {
    const double f = Call("physics_fixture_create", {});
    Call("physics_fixture_set_box_shape", {f, 10, 10});
    Call("physics_fixture_set_density", {f, 0.5});
    Call("physics_fixture_bind", {f, double(B()->id)});
    return Body_Of(B())->body;
  }

  // The fastest particle of a group, in metres per second.
  float TopSpeedOf(int32_t slot) {
    float top = 0;
    PhysicsParticles& particles = *World()->particles;
    for (int32_t i = 0; i < particles.Count(); ++i) {
      if (particles.At(i)->group == slot) top = std::max(top, particles.At(i)->velocity.Length());
    }
    return top;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
};

// Two drops of the same size fall onto the floor: in the same time the
// viscous one, held back by its own drag and the floor's, spreads less than
// half as far as the water. Both spread.
TEST_F(ParticleKindTest, AViscousDropSpreadsSlowerThanWater) {
  StartScene(10);
  const int32_t water = Group(0, -200, 171, 15, 0);
  const int32_t viscous = Group(kParticleViscous, 800, 171, 15, 0);
  const float before = ExtentOf(viscous).Width();
  Steps(60);
  const float waterWidth = ExtentOf(water).Width(), viscousWidth = ExtentOf(viscous).Width();
  EXPECT_GT(viscousWidth, 1.5f * before);
  EXPECT_LT(viscousWidth, 0.5f * waterWidth) << viscousWidth << " " << waterWidth;
}

// A block of spring particles set down on the floor while moving sideways:
// through the landing and the slide, every pair made with it keeps the
// distance it was made at, within 15 percent.
TEST_F(ParticleKindTest, SpringPairsKeepTheirDistance) {
  StartScene(10);
  const int32_t block = Group(kParticleSpring, 300, 179, 15, 10, 40);
  PhysicsParticles& particles = *World()->particles;
  ASSERT_GT(particles.Pairs().size(), 100u);
  float worst = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    for (const ParticlePair& pair : particles.Pairs()) {
      const float d = b2Distance(particles.At(pair.a)->position, particles.At(pair.b)->position);
      worst = std::max(worst, std::fabs(d - pair.distance) / pair.distance);
    }
  }
  EXPECT_LT(worst, 0.15f);
  EXPECT_GT(ExtentOf(block).bottom, 185.0f);  // it landed
  EXPECT_GT(ExtentOf(block).left, 400.0f);    // and slid on
}

// An elastic block and a block of water are thrown onto the floor: the
// elastic one lands and slides on in its shape, the water slumps.
TEST_F(ParticleKindTest, AnElasticBlockKeepsItsShapeWhereWaterSlumps) {
  StartScene(10);
  const int32_t water = Group(0, -200, 150, 15, 15, 40);
  const int32_t elastic = Group(kParticleElastic, 800, 150, 15, 15, 40);
  ASSERT_GT(World()->particles->Triads().size(), 300u);
  const Extent before = ExtentOf(elastic);
  Steps(120);
  const Extent after = ExtentOf(elastic);
  EXPECT_GT(after.bottom, 185.0f);  // it landed
  EXPECT_NEAR(after.Width() / before.Width(), 1.0, 0.15);
  EXPECT_NEAR(after.Height() / before.Height(), 1.0, 0.15);
  EXPECT_LT(ExtentOf(water).Height(), 0.5f * before.Height());
}

// A column of powder and one of water collapse on a floor of friction 0.6:
// the grains come to rest in a heap; the water runs on, thinning out.
TEST_F(ParticleKindTest, PowderComesToRestWhereWaterRunsOn) {
  StartScene(10, true, 0.6);
  const int32_t water = Group(0, -200, 159, 8, 30);
  const int32_t powder = Group(kParticlePowder, 800, 159, 8, 30);
  Steps(180);
  EXPECT_LT(TopSpeedOf(powder), 0.5f);
  EXPECT_GT(TopSpeedOf(water), 2.0f);
  EXPECT_GT(ExtentOf(powder).Height(), 5.0f);  // more than a layer of grains
  EXPECT_LT(ExtentOf(powder).Width(), 0.5f * ExtentOf(water).Width());
}

// Without gravity, a drop of water flies apart under its own pressure; a
// tensile drop holds together.
TEST_F(ParticleKindTest, ATensileDropHoldsTogetherWhereWaterFliesApart) {
  StartScene(0, false);
  const int32_t water = Group(0, 150, 100, 15, 0);
  const int32_t tensile = Group(kParticleTensile, 450, 100, 15, 0);
  const Extent before = ExtentOf(tensile);
  Steps(120);
  EXPECT_NEAR(ExtentOf(tensile).Width() / before.Width(), 1.0, 0.1);
  EXPECT_NEAR(ExtentOf(tensile).Height() / before.Height(), 1.0, 0.1);
  EXPECT_GT(ExtentOf(water).Width(), 1.5f * before.Width());
}

// A red block beside a blue one, both mixing (and held in place as walls):
// every particle's colour comes to the mean of them all, and the sum of each
// channel over all particles never changes.
TEST_F(ParticleKindTest, ColourMixingConvergesToTheMean) {
  StartScene(0, false);
  Group(kParticleColourMixing | kParticleWall, 291, 100, 9, 6, 0, 0x0000FF);
  Group(kParticleColourMixing | kParticleWall, 309, 100, 9, 6, 0, 0xFF0000);
  PhysicsParticles& particles = *World()->particles;
  auto sums = [&] {
    int64_t red = 0, blue = 0;
    for (int32_t i = 0; i < particles.Count(); ++i) red += particles.At(i)->red, blue += particles.At(i)->blue;
    return std::make_pair(red, blue);
  };
  const auto before = sums();
  const double n = particles.Count();
  ASSERT_GT(n, 30);
  for (int i = 0; i < 600; ++i) {
    Step();
    ASSERT_EQ(sums(), before) << "after step " << i;
  }
  for (int32_t i = 0; i < particles.Count(); ++i) {
    EXPECT_NEAR(particles.At(i)->red, before.first / n, 1.0) << i;
    EXPECT_NEAR(particles.At(i)->blue, before.second / n, 1.0) << i;
  }
}

// Bonds name particles by index: they follow their particles when others
// are deleted (and go with the deleted ones), and joining two groups bonds
// them where they meet.
TEST_F(ParticleKindTest, BondsFollowTheirParticlesThroughDeletionAndJoining) {
  StartScene(0, false);
  const int32_t left = Group(kParticleSpring, 285, 100, 12, 6);
  const int32_t right = Group(kParticleSpring, 312, 100, 12, 6);
  PhysicsParticles& particles = *World()->particles;
  const size_t separate = particles.Pairs().size();
  Call("physics_particle_group_join", {double(left), double(right)});
  ASSERT_GT(particles.Pairs().size(), separate);
  // Where each pair's ends are, before a few particles go.
  auto ends = [&](const ParticlePair& pair) {
    return std::make_pair(particles.At(pair.a)->position, particles.At(pair.b)->position);
  };
  std::vector<std::pair<b2Vec2, b2Vec2>> before;
  for (const ParticlePair& pair : particles.Pairs()) {
    EXPECT_NEAR(b2Distance(ends(pair).first, ends(pair).second), pair.distance, 1e-4f);
    before.push_back(ends(pair));
  }
  const int32_t count = particles.Count();
  Call("physics_particle_delete_region_circle", {285, 100, 4});
  Step();  // the deleted particles leave; the others barely move
  ASSERT_LT(particles.Count(), count);
  ASSERT_LT(particles.Pairs().size(), before.size());
  for (const ParticlePair& pair : particles.Pairs()) {
    ASSERT_LT(std::max(pair.a, pair.b), particles.Count());
    const auto now = ends(pair);
    const bool found = std::any_of(before.begin(), before.end(), [&](const auto& was) {
      return b2Distance(was.first, now.first) < 0.01f && b2Distance(was.second, now.second) < 0.01f;
    });
    EXPECT_TRUE(found) << pair.a << " " << pair.b;
  }
}

// Without gravity, a stream of particles runs into a box at rest: the box
// moves off the way they went, and the momentum of box and particles
// together is what the particles had.
TEST_F(ParticleKindTest, ParticlesHittingABodyMoveIt) {
  StartScene(0, false);
  b2Body* box = Box();
  Group(0, 240, 100, 8, 6, 60);
  PhysicsParticles& particles = *World()->particles;
  auto momentum = [&] {
    float sum = box->GetMass() * box->GetLinearVelocity().x;
    for (int32_t i = 0; i < particles.Count(); ++i) sum += particles.ParticleMass() * particles.At(i)->velocity.x;
    return sum;
  };
  const float start = momentum();
  ASSERT_GT(start, 0);
  Steps(90);
  EXPECT_GT(box->GetLinearVelocity().x, 0.05f * 6);
  EXPECT_GT(B()->x, 302);
  EXPECT_NEAR(momentum() / start, 1.0, 0.01);
}

// A box thrown into particles at rest pushes them out ahead of it, and pays
// for it with its own momentum.
TEST_F(ParticleKindTest, ABodyThrownIntoParticlesPushesThem) {
  StartScene(0, false);
  b2Body* box = Box();
  box->SetLinearVelocity(b2Vec2(8, 0));
  Group(0, 340, 100, 8, 12);
  PhysicsParticles& particles = *World()->particles;
  const float start = box->GetMass() * 8;
  Steps(60);
  float carried = 0;
  int inside = 0;
  for (int32_t i = 0; i < particles.Count(); ++i) {
    carried += particles.ParticleMass() * particles.At(i)->velocity.x;
    for (b2Fixture* fixture = box->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
      inside += fixture->TestPoint(particles.At(i)->position) ? 1 : 0;
    }
  }
  EXPECT_EQ(inside, 0);
  EXPECT_GT(carried, 0.1f * start);
  EXPECT_LT(box->GetLinearVelocity().x, 8.0f);
  EXPECT_NEAR((box->GetMass() * box->GetLinearVelocity().x + carried) / start, 1.0, 0.01);
}


// Without gravity, two blocks of each kind run at each other, side by side
// with a pair of the same kind whose groups are solid: the solid pairs never
// pass into each other (no particle gets past the other group's centre) and
// part again; the others run into each other.
TEST_F(ParticleKindTest, SolidGroupsDoNotPassThroughEachOther) {
  StartScene(0, false);
  struct Pair {
    uint32_t flags, groupFlags;
    int32_t left = -1, right = -1;
    int32_t mostCrossed = 0;
  };
  std::vector<Pair> pairs;
  for (uint32_t flags : {0u, kParticleElastic}) {
    for (uint32_t groupFlags : {0u, kParticleGroupSolid}) pairs.push_back({flags, groupFlags});
  }
  for (size_t k = 0; k < pairs.size(); ++k) {
    const double y = 100 + 300 * double(k);
    pairs[k].left = Group(pairs[k].flags, 250, y, 10, 10, 150, 0xFFFFFF, pairs[k].groupFlags);
    pairs[k].right = Group(pairs[k].flags, 350, y, 10, 10, -150, 0xFFFFFF, pairs[k].groupFlags);
  }
  PhysicsParticles& particles = *World()->particles;
  // The particles of each group past the other group's centre.
  const auto crossed = [&](const Pair& pair) {
    const float leftCentre = 10 * particles.GroupCentre(pair.left).x;
    const float rightCentre = 10 * particles.GroupCentre(pair.right).x;
    int32_t n = 0;
    for (int32_t i = 0; i < particles.Count(); ++i) {
      const PhysicsParticle& p = *particles.At(i);
      n += (p.group == pair.left && 10 * p.position.x > rightCentre) ||
           (p.group == pair.right && 10 * p.position.x < leftCentre);
    }
    return n;
  };
  for (int step = 0; step < 90; ++step) {
    Step();
    for (Pair& pair : pairs) pair.mostCrossed = std::max(pair.mostCrossed, crossed(pair));
  }
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(testing::Message() << "kind " << pair.flags << " group flags " << pair.groupFlags);
    const int32_t count = particles.GroupCount(pair.left) + particles.GroupCount(pair.right);
    ASSERT_GT(count, 80);
    if (pair.groupFlags & kParticleGroupSolid) {
      EXPECT_EQ(pair.mostCrossed, 0);
      // They met, and went apart again.
      EXPECT_LT(10 * particles.GroupCentre(pair.left).x, 290.0f);
      EXPECT_GT(10 * particles.GroupCentre(pair.right).x, 310.0f);
    } else {
      EXPECT_GT(pair.mostCrossed, count / 4);
    }
  }
}

}  // namespace
