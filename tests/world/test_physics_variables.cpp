#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/variables.h"
#include "world/instance_variables.h"
#include "world/physics_variables.h"
#include "world/room.h"
#include "world_fixture.h"

namespace {

// A body kept in the test: the services read and write it as the physics
// layer would.
PhysicsBodyState g_body;
bool g_hasBody = true;
bool g_hasWorld = true;

class PhysicsVariablesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InstanceVariables_Register();
    g_body = PhysicsBodyState{};
    g_hasBody = g_hasWorld = true;
    PhysicsVariableServices& s = PhysicsVariable_Services();
    s = PhysicsVariableServices{};
    s.bodyOf = [](CInstance*) -> void* { return g_hasBody ? &g_body : nullptr; };
    s.worldScale = [](float* scale) {
      *scale = 0.1f;
      return g_hasWorld;
    };
    s.read = [](void* body, PhysicsBodyState* out) { *out = *static_cast<PhysicsBodyState*>(body); };
    s.setRotation = [](void* body, float deg) {
      auto* b = static_cast<PhysicsBodyState*>(body);
      b->angle = deg / 180.0f * 3.1415927f;
      b->awake = true;
    };
    s.setPosition = [](void* body, float x, float y) {
      static_cast<PhysicsBodyState*>(body)->x = x;
      static_cast<PhysicsBodyState*>(body)->y = y;
    };
    s.setLinearVelocity = [](void* body, float vx, float vy) {
      static_cast<PhysicsBodyState*>(body)->vx = vx;
      static_cast<PhysicsBodyState*>(body)->vy = vy;
    };
    s.setBullet = [](void* body, bool on) { static_cast<PhysicsBodyState*>(body)->bullet = on; };
    auto room = std::make_unique<CRoom>();
    room->speed = 30;
    current = room.get();
    Room_SetTemplate(0, std::move(room));
    Room_SetCurrent(0, current);
    AddObject(0, "obj_ball");
    in = Place(0);
  }
  void TearDown() override {
    PhysicsVariable_Services() = PhysicsVariableServices{};
    Room_SetCurrent(-1, nullptr);
    Room_FreeAll();
    WorldTest::TearDown();
  }
  RValue Get(const char* name, int32_t index = 0) {
    RValue r = RValue_MakeReal(-99);
    BuiltinVariable_Get(BuiltinVariable_Find(name)).getter(in, index, &r);
    return r;
  }
  bool Set(const char* name, double value) {
    RValue v = RValue_MakeReal(value);
    return BuiltinVariable_Get(BuiltinVariable_Find(name)).setter(in, ARRAY_INDEX_NONE_TEST, &v);
  }
  static constexpr int32_t ARRAY_INDEX_NONE_TEST = INT32_MIN;
  CRoom* current = nullptr;
  CInstance* in = nullptr;
};

TEST_F(PhysicsVariablesTest, IdsFollowTheInstanceGroup) {
  EXPECT_EQ(BuiltinVariable_Find("phy_rotation"), 54);
  EXPECT_EQ(BuiltinVariable_Find("phy_speed"), 71);
  EXPECT_EQ(BuiltinVariable_Find("phy_col_normal_y"), 81);
  EXPECT_EQ(BuiltinVariable_Find("display_aa"), 82);
}

TEST_F(PhysicsVariablesTest, UnitsOfTheGame) {
  EXPECT_TRUE(Set("phy_position_x", 100));
  EXPECT_FLOAT_EQ(g_body.x, 10);
  EXPECT_FLOAT_EQ(Get("phy_position_x").real, 100);
  EXPECT_TRUE(Set("phy_speed_x", 2));  // room speed 30: 60 pixels a second
  EXPECT_FLOAT_EQ(g_body.vx, 6);
  EXPECT_FLOAT_EQ(Get("phy_linear_velocity_x").real, 60);
  EXPECT_FLOAT_EQ(Get("phy_speed").real, 2);
  g_body.awake = false;
  EXPECT_EQ(Get("phy_sleeping").real, 1);
  EXPECT_TRUE(Set("phy_rotation", 90));
  EXPECT_EQ(Get("phy_sleeping").real, 0);
  EXPECT_NEAR(Get("phy_rotation").real, 90, 1e-4);
  g_body.bullet = true;
  EXPECT_TRUE(Set("phy_bullet", 0.5));
  EXPECT_FALSE(g_body.bullet);
  g_body.mass = 2;
  g_body.inertiaAtCentre = 1;
  g_body.localComX = 3;
  g_body.localComY = 4;
  EXPECT_FLOAT_EQ(Get("phy_inertia").real, 51);
  g_body.type = 1;
  EXPECT_EQ(Get("phy_kinematic").real, 1);
  EXPECT_EQ(Get("phy_dynamic").real, 0);
}

TEST_F(PhysicsVariablesTest, MissingBodyOrWorld) {
  ErrorCapture capture;
  g_hasBody = false;
  for (const char* name : {"phy_rotation", "phy_position_x", "phy_mass", "phy_speed"}) {
    EXPECT_EQ(Get(name).Kind(), VALUE_UNDEFINED) << name;
  }
  EXPECT_EQ(Get("phy_collision_points").real, 0);  // needs only the world
  std::string report = ErrorCapture::ExpectFatal([&] { Set("phy_rotation", 1); });
  EXPECT_NE(report.find("Can not set the physics property for object \"obj_ball\", as physics have not been "
                        "enabled for this object."),
            std::string::npos);
  g_hasWorld = false;
  report = ErrorCapture::ExpectFatal([&] { Set("phy_position_x", 1); });
  EXPECT_NE(report.find("Can not set any physics properties as physics has not been in this room."),
            std::string::npos);
  EXPECT_EQ(Get("phy_collision_x", 0).Kind(), VALUE_UNDEFINED);
  g_hasWorld = true;
  EXPECT_EQ(Get("phy_collision_x", 3).real, -99);  // no such point: left as handed in
}

}  // namespace
