// The physics members of the instance group of builtin variables, on real
// bodies: the world names them in their places, physics provides them, and
// they read and write the body in the game's units (pixels, degrees, pixels
// per frame) with Box2D itself as the oracle.
#include <cmath>
#include <string>

#include "core/program.h"
#include "physics_fixture_test.h"
#include "world/world_run.h"

namespace {

class PhysicsVariablesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    InstanceVariables_Register();
    Physics_BindServices();  // again, now that the group has reserved its members
  }
  RValue Get(const char* name, CInstance* in, int32_t index = 0) {
    RValue r = RValue_MakeReal(-99);
    BuiltinVariable_Get(BuiltinVariable_Find(name)).getter(in, index, &r);
    return r;
  }
  bool Set(const char* name, CInstance* in, double value) {
    RValue v = RValue_MakeReal(value);
    const BuiltinVariableEntry& entry = BuiltinVariable_Get(BuiltinVariable_Find(name));
    EXPECT_TRUE(entry.canSet) << name;
    return entry.setter(in, INT32_MIN, &v);
  }
  // A dynamic circle on instance A, in a room (speed 30) with a world of 10
  // pixels to the metre and no gravity.
  b2Body* BodyOnA() {
    StartRoom(true);
    EXPECT_EQ(Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)}), 0);
    return Body_Of(A())->body;
  }
};

TEST_F(PhysicsVariablesTest, EveryMemberIsProvidedInItsPlaceInTheInstanceGroup) {
  // Only the members of other areas still wait.
  std::string waiting;
  for (const char* name : BuiltinVariable_Unprovided()) waiting += std::string(name) + " ";
  EXPECT_EQ(waiting, "event_data iap_data display_aa ");
  const struct {
    const char* name;
    int32_t id;
    bool canSet;
  } cases[] = {{"phy_rotation", 54, true},
               {"phy_active", 66, true},
               {"phy_mass", 67, false},
               {"phy_speed", 71, false},
               {"phy_collision_points", 77, false},
               {"phy_col_normal_y", 81, false},
               {"display_aa", 82, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(BuiltinVariable_Find(c.name), c.id) << c.name;
    EXPECT_EQ(BuiltinVariable_Get(c.id).canSet, c.canSet) << c.name;
  }
}

TEST_F(PhysicsVariablesTest, TheBodyInTheUnitsOfTheGame) {
  b2Body* body = BodyOnA();
  CInstance* in = A();
  EXPECT_TRUE(Set("phy_position_x", in, 100));
  EXPECT_FLOAT_EQ(body->GetPosition().x, 10);
  EXPECT_FLOAT_EQ(Get("phy_position_x", in).real, 100);
  EXPECT_TRUE(Set("phy_speed_x", in, 2));  // room speed 30: 60 pixels a second
  EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 6);
  EXPECT_FLOAT_EQ(Get("phy_linear_velocity_x", in).real, 60);
  EXPECT_FLOAT_EQ(Get("phy_speed", in).real, 2);
  body->SetAwake(false);
  EXPECT_EQ(Get("phy_sleeping", in).real, 1);
  EXPECT_TRUE(Set("phy_rotation", in, 90));
  EXPECT_EQ(Get("phy_sleeping", in).real, 0);
  EXPECT_NEAR(Get("phy_rotation", in).real, 90, 1e-4);
  EXPECT_NEAR(body->GetAngle(), 3.1415927 / 2, 1e-5);
  body->SetBullet(true);
  EXPECT_TRUE(Set("phy_bullet", in, 0.5));
  EXPECT_FALSE(body->IsBullet());
  EXPECT_TRUE(Set("phy_linear_damping", in, 0.25));
  EXPECT_TRUE(Set("phy_angular_damping", in, 0.75));
  EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.25f);
  EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.75f);
  // The inertia about the body's origin, as the library gives it.
  EXPECT_NEAR(Get("phy_inertia", in).real, body->GetInertia(), 1e-4 * body->GetInertia());
  EXPECT_FLOAT_EQ(Get("phy_mass", in).real, body->GetMass());
  EXPECT_EQ(Get("phy_dynamic", in).real, 1);
  EXPECT_EQ(Get("phy_kinematic", in).real, 0);
}

TEST_F(PhysicsVariablesTest, WithoutABodyReadsAreUndefinedAndWritesReportIt) {
  BodyOnA();
  CInstance* bodiless = B();
  for (const char* name : {"phy_rotation", "phy_position_x", "phy_mass", "phy_speed"}) {
    EXPECT_EQ(Get(name, bodiless).Kind(), VALUE_UNDEFINED) << name;
  }
  EXPECT_EQ(Get("phy_collision_points", bodiless).real, 0);  // needs only the world
  EXPECT_EQ(Get("phy_collision_x", A(), 3).real, -99);       // no such point: left as handed in
  EXPECT_FALSE(Set("phy_rotation", bodiless, 1));
  EXPECT_NE(Last().find("Can not set the physics property for object \"obj_b\", as physics have not been "
                        "enabled for this object."),
            std::string::npos)
      << Last();
}

TEST_F(PhysicsVariablesTest, WithoutAWorldReadsAreUndefinedAndWritesReportIt) {
  StartRoom(false);
  EXPECT_EQ(Get("phy_position_x", A()).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Get("phy_collision_x", A(), 0).Kind(), VALUE_UNDEFINED);
  EXPECT_FALSE(Set("phy_position_x", A(), 1));
  EXPECT_NE(Last().find("Can not set any physics properties as physics has not been in this room."), std::string::npos)
      << Last();
}

}  // namespace
