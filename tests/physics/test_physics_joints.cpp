// Joints: every kind made, read through its value ids and destroyed; ids
// count on across rooms; bad limits and ratios reported.
#include <cmath>

#include "physics/physics_joints.h"
#include "physics_fixture_test.h"

namespace {

class PhysicsJoints : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    StartRoom(true);
    a = A()->id, b = B()->id;
    Call("physics_fixture_bind", {double(Circle(8, 1)), a});
    Call("physics_fixture_bind", {double(Circle(8, 1)), b});
  }
  double Revolute(double lower = -30, double upper = 30) {
    return Call("physics_joint_revolute_create", {a, b, 150, 50, lower, upper, 1, 10, 2, 1, 0});
  }
  double a = 0, b = 0;
};

// Anchors 30 pixels apart at 10 pixels to the metre; a length set in metres
// reads back in pixels.
TEST_F(PhysicsJoints, ADistanceJointReadsItsLengthInPixels) {
  const double j = Call("physics_joint_distance_create", {a, b, 110, 50, 140, 50, 0});
  EXPECT_NEAR(Call("physics_joint_get_value", {j, 15}), 30, 1e-4);
  Call("physics_joint_set_value", {j, 15, 3});
  EXPECT_NEAR(Call("physics_joint_get_value", {j, 15}), 30, 1e-4);
  EXPECT_NEAR(Call("physics_joint_get_value", {j, 0}), 110, 1e-4);
  EXPECT_NEAR(Call("physics_joint_get_value", {j, 3}), 50, 1e-4);
  Call("physics_joint_set_value", {j, 18, 4});
  Call("physics_joint_set_value", {j, 17, 0.5});
  EXPECT_FLOAT_EQ(Call("physics_joint_get_value", {j, 18}), 4);
  EXPECT_FLOAT_EQ(Call("physics_joint_get_value", {j, 17}), 0.5);
  EXPECT_GT(static_cast<b2DistanceJoint*>(PhysicsJoint_Find(int32_t(j))->joint)->GetStiffness(), 0);
  for (double id : {-1.0, 8.0, 25.0}) EXPECT_EQ(Call("physics_joint_get_value", {j, id}), 0) << id;
}

TEST_F(PhysicsJoints, EveryKindIsMadeQueriedAndDestroyed) {
  const struct {
    const char* name;
    std::vector<double> args;
    int32_t valueId;
    double expected;
  } kinds[] = {
      {"physics_joint_distance_create", {a, b, 100, 50, 200, 50, 0}, 15, 100},
      {"physics_joint_rope_create", {a, b, 100, 50, 200, 50, 150, 0}, 22, 150},
      {"physics_joint_revolute_create", {a, b, 150, 50, -30, 45, 1, 10, 2, 1, 0}, 20, 45},
      {"physics_joint_prismatic_create", {a, b, 150, 50, 1, 0, -10, 10, 1, 5, 2, 1, 0}, 14, 5},
      {"physics_joint_pulley_create", {a, b, 100, 0, 200, 0, 0, 0, 0, 0, 1, 0}, 16, 50},
      {"physics_joint_wheel_create", {a, b, 150, 50, 0, 1, 1, 10, 2, 3, 0.5, 0}, 18, 3},
      {"physics_joint_weld_create", {a, b, 150, 50, 90, 2, 0.5, 0}, 8, -3.14159265 / 2},
      {"physics_joint_friction_create", {a, b, 150, 50, 5, 7, 0}, 23, 7},
  };
  double previous = 0;
  for (const auto& k : kinds) {
    const int32_t index = Builtin_Find(k.name);
    const char* name = nullptr;
    BuiltinFunction fn = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(index, &name, &fn, &argc, &flag);
    ASSERT_EQ(argc, int32_t(k.args.size())) << k.name;
    std::vector<RValue> args;
    for (double v : k.args) args.push_back(RValue_MakeReal(v));
    RValue result = RValue_MakeUndefined();
    fn(result, A(), B(), argc, args.data());
    const double id = result.real;
    EXPECT_GT(id, previous) << k.name;
    previous = id;
    EXPECT_NEAR(Call("physics_joint_get_value", {id, double(k.valueId)}), k.expected, 1e-4) << k.name;
    Call("physics_joint_delete", {id});
    EXPECT_EQ(PhysicsJoint_Find(int32_t(id)), nullptr) << k.name;
  }
  EXPECT_EQ(World()->world->GetJointCount(), 0);
}

// A body of mass m hanging still from a rope: the reaction force is its
// weight in newtons (the library's impulse times the update speed).
TEST_F(PhysicsJoints, TheReactionForceOfAHangingBodyIsItsWeight) {
  Body_Of(A())->body->SetType(b2_staticBody);
  World()->SetGravity(0, 10);
  Body_Of(B())->body->SetTransform(b2Vec2(10, 15), 0);
  const double j = Call("physics_joint_distance_create", {a, b, 100, 50, 100, 150, 0});
  for (int i = 0; i < 300; ++i) Step();
  const double mass = Body_Of(B())->body->GetMass();
  const double fx = Call("physics_joint_get_value", {j, 4}), fy = Call("physics_joint_get_value", {j, 5});
  EXPECT_NEAR(std::hypot(fx, fy), mass * 10, mass * 10 * 0.05);
}

TEST_F(PhysicsJoints, AGearNeedsTwoTurningJointsAndReportsARatioOfZero) {
  const double r1 = Revolute(), r2 = Revolute();
  const double d = Call("physics_joint_distance_create", {a, b, 110, 50, 140, 50, 0});
  EXPECT_EQ(Call("physics_joint_gear_create", {a, b, r1, d, 1}), -1);
  EXPECT_GT(Call("physics_joint_gear_create", {a, b, r1, r2, 2}), 0);
  EXPECT_EQ(Call("physics_joint_gear_create", {a, b, r1, 9999, 2}), -1);
  EXPECT_NE(Last().find("A joint does not exist"), std::string::npos);
  EXPECT_GT(Call("physics_joint_gear_create", {a, b, r1, r2, 0}), 0);
  EXPECT_NE(Last().find("ratio != 0.0f"), std::string::npos) << Last();
  // Deleting a joint under a gear takes the gear with it.
  Call("physics_joint_delete", {r1});
  EXPECT_EQ(World()->world->GetJointCount(), 2);
  Step();
}

TEST_F(PhysicsJoints, LimitsInTheWrongOrderAreReportedNotAsserted) {
  const double j = Revolute(30, -30);
  EXPECT_NE(Last().find("lowerAngle <= def->upperAngle"), std::string::npos) << Last();
  const double k = Revolute();
  Error_ResetState();
  Error_State().startedByGameSwitch = true;
  Call("physics_joint_set_value", {k, 19, 60});
  EXPECT_NE(Last().find("lower <= upper"), std::string::npos) << Last();
  EXPECT_NEAR(Call("physics_joint_get_value", {k, 19}), -30, 1e-3);
  const double p = Call("physics_joint_pulley_create", {a, b, 100, 0, 200, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(p, -1);
  EXPECT_NE(Last().find("ratio"), std::string::npos) << Last();
  const double f = Call("physics_joint_friction_create", {a, b, 150, 50, 5, 7, 0});
  Call("physics_joint_set_value", {f, 24, -1});
  EXPECT_NE(Last().find("force >= 0.0f"), std::string::npos) << Last();
  EXPECT_FLOAT_EQ(Call("physics_joint_get_value", {f, 24}), 5);
  (void)j;
}

TEST_F(PhysicsJoints, AJointDiesWithItsInstanceAndIdsAreNeverReused) {
  const double first = Call("physics_joint_distance_create", {a, b, 110, 50, 140, 50, 0});
  Room_Current()->DeleteInstance(A());
  Error_ResetState();
  Error_State().startedByGameSwitch = true;
  Call("physics_joint_get_value", {first, 15});
  EXPECT_NE(Last().find("A joint does not exist"), std::string::npos);
  EXPECT_EQ(Call("physics_joint_distance_create", {-1, b, 110, 50, 140, 50, 0}, nullptr), -1);
  EXPECT_NE(Last().find("Unable to find instance: -1"), std::string::npos) << Last();
  EXPECT_EQ(Call("physics_joint_distance_create", {123456, b, 110, 50, 140, 50, 0}), -1);
  EXPECT_NE(Last().find("Unable to find instance: 123456"), std::string::npos) << Last();
  // A new room starts a fresh world; joint ids count on.
  World_SwitchRoom(0);
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(B()->id)});
  const double next = Call("physics_joint_distance_create", {double(A()->id), double(B()->id), 110, 50, 140, 50, 0});
  EXPECT_EQ(next, first + 1);
}

}  // namespace
