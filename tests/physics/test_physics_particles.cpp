// Physics particles: colours, slots, buffer records, deletion and the solver.
#include <cstring>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "physics/physics_particles.h"
#include "physics_fixture_test.h"

namespace {

class PhysicsParticleTest : public PhysicsTest {
 protected:
  void TearDown() override {
    Buffer_FreeAll();
    PhysicsTest::TearDown();
  }
};

// Colour 0x0000FF with alpha 0.5: red 255, alpha 127; as a record with
// flag 8 it reads 0x7FFF0000. The buffer's position is left where it was.
TEST_F(PhysicsParticleTest, AColouredParticleReadsBackItsPackedColour) {
  StartRoom(true);
  EXPECT_EQ(Call("physics_particle_create", {0, 10, 20, 0, 0, 0x0000FF, 0.5, 3}), 0);
  const int32_t buffer = Buffer_Create(64, 1, 1);
  IBuffer* b = Buffer_GetFromIndex(buffer);
  b->Seek(0, 4);
  EXPECT_EQ(Call("physics_particle_get_data", {double(buffer), 8 | 2 | 16}), -1);
  EXPECT_EQ(b->m_Position, 4);
  float x = 0, y = 0;
  uint32_t colour = 0;
  int32_t category = 0;
  std::memcpy(&x, b->m_Data + 4, 4);
  std::memcpy(&y, b->m_Data + 8, 4);
  std::memcpy(&colour, b->m_Data + 12, 4);
  std::memcpy(&category, b->m_Data + 16, 4);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 20);
  EXPECT_EQ(colour, 0x7FFF0000u);
  EXPECT_EQ(category, 3);
  Call("physics_particle_get_data", {double(buffer + 50), 8});
  EXPECT_NE(Last().find("Illegal Buffer Index"), std::string::npos) << Last();
  Call("physics_particle_group_get_data", {0, double(buffer + 50), 8});
  EXPECT_NE(Last().find("Illegal Buffer Index"), std::string::npos) << Last();
}

TEST_F(PhysicsParticleTest, GroupSlotsAreReusedAndGroupsHoldTheirShape) {
  StartRoom(true);
  Call("physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 7});
  Call("physics_particle_group_box", {20, 20});
  EXPECT_EQ(Call("physics_particle_group_end", {}), 0);
  EXPECT_EQ(Call("physics_particle_group_end", {}), 1);
  const double inGroup = Call("physics_particle_group_count", {0});
  EXPECT_GT(inGroup, 0);
  EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {0}), 100, 8);
  Call("physics_particle_group_delete", {0});
  EXPECT_EQ(Call("physics_particle_group_count", {0}), 0);
  EXPECT_EQ(Call("physics_particle_group_end", {}), 0);
  // A polygon takes at most eight points.
  Call("physics_particle_group_polygon", {});
  for (int i = 0; i < 10; ++i) Call("physics_particle_group_add_point", {double(i), double(i * i)});
  EXPECT_EQ(World()->particles->pending.points.size(), 8u);
  // Joining moves b's particles after a's and empties b's slot.
  Call("physics_particle_group_join", {0, 1});
  EXPECT_EQ(Call("physics_particle_group_count", {0}), 2 * inGroup);
  EXPECT_EQ(Call("physics_particle_group_count", {1}), 0);
}

TEST_F(PhysicsParticleTest, RegionsAndCategoriesSelectParticles) {
  StartRoom(true);
  for (int i = 0; i < 4; ++i) Call("physics_particle_create", {0, 100.0 + 50 * i, 100, 0, 0, 0, 1, i % 2 + 1});
  Call("physics_particle_set_category_flags", {2, 4});
  EXPECT_EQ(World()->particles->At(1)->flags, 4u);
  EXPECT_EQ(World()->particles->At(0)->flags, 0u);
  Call("physics_particle_set_category_flags", {0, 8});
  EXPECT_EQ(World()->particles->At(0)->flags, 8u);
  Call("physics_particle_delete_region_circle", {100, 100, 10});
  Call("physics_particle_delete_region_box", {250, 100, 10, 10});
  Step();
  EXPECT_EQ(Call("physics_particle_count", {}), 2);
  EXPECT_FLOAT_EQ(World()->particles->At(0)->position.x, 15);
}

// Particles fall under gravity and come to rest on a static ground.
TEST_F(PhysicsParticleTest, ParticlesFallAndStopOnAFixture) {
  StartRoom(true, 10, {{0, {100, 200}}});
  const double f = Call("physics_fixture_create", {});
  Call("physics_fixture_set_box_shape", {f, 100, 10});
  Call("physics_fixture_bind", {f, double(A()->id)});
  Call("physics_particle_set_radius", {2});
  Call("physics_particle_create", {0, 100, 100, 0, 0, 0, 1, 0});
  for (int i = 0; i < 90; ++i) Step();
  const PhysicsParticle* p = World()->particles->At(0);
  EXPECT_NEAR(p->position.y / 0.1f, 190, 1);
  EXPECT_NEAR(p->velocity.y, 0, 0.5);
}

}  // namespace
