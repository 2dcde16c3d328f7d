// The instance group of builtin variables: order and setter effects.
#include <utility>
#include <vector>

#include "world/world_run.h"

#include "world_fixture.h"

namespace {

class InstanceVariables : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InstanceVariables_Register();
    AddObject(0, "obj");
    in = Place(0);
  }
  void Set(const char* name, double value, int32_t index = int32_t(0x80000000)) {
    const int32_t id = BuiltinVariable_Find(name);
    ASSERT_GE(id, 0) << name;
    RValue v = RValue_MakeReal(value);
    BuiltinVariable_Get(id).setter(in, index, &v);
  }
  double Get(const char* name, int32_t index = int32_t(0x80000000)) {
    RValue r = RValue_MakeUndefined();
    BuiltinVariable_Get(BuiltinVariable_Find(name)).getter(in, index, &r);
    return r.real;
  }
  CInstance* in = nullptr;
};

TEST_F(InstanceVariables, IdsAreRegistrationPositions) {
  EXPECT_EQ(BuiltinVariable_Find("x"), 0);
  EXPECT_EQ(BuiltinVariable_Find("alarm"), 15);
  EXPECT_EQ(BuiltinVariable_Find("bbox_left"), 20);
  EXPECT_EQ(BuiltinVariable_Find("image_index"), 25);
  EXPECT_EQ(BuiltinVariable_Find("sprite_xoffset"), 30);
  EXPECT_EQ(BuiltinVariable_Find("image_alpha"), 35);
  EXPECT_EQ(BuiltinVariable_Find("path_position"), 40);
  EXPECT_EQ(BuiltinVariable_Find("path_endaction"), 45);
  EXPECT_EQ(BuiltinVariable_Find("timeline_loop"), 50);
  EXPECT_EQ(BuiltinVariable_Find("phy_rotation"), 54);
  EXPECT_EQ(BuiltinVariable_Find("phy_col_normal_y"), 81);
  EXPECT_EQ(BuiltinVariable_Find("display_aa"), 82);
  EXPECT_EQ(BuiltinVariable_Find("layer"), 85);
  EXPECT_EQ(InstanceVariables_Boundary(), 86);
  EXPECT_FALSE(BuiltinVariable_Get(BuiltinVariable_Find("id")).canSet);
}

TEST_F(InstanceVariables, SettersHaveTheirEffects) {
  struct Case {
    const char* set;
    double value;
    const char* read;
    double expected;
  } cases[] = {
      {"direction", -30, "direction", 330},
      {"direction", 720, "direction", 0},
      {"direction", 360, "direction", 0},
      {"hspeed", 3, "speed", 3},
      {"hspeed", 3, "direction", 0},
      {"hspeed", 0, "speed", 0},
      {"vspeed", 3, "direction", 270},
      {"vspeed", -3, "direction", 90},
      {"vspeed", 0, "speed", 0},
      {"solid", -1, "solid", 1},
      {"solid", 0.5, "solid", 0},
      {"solid", 1.5, "solid", 1},
      {"timeline_running", -1, "timeline_running", 0},
      {"timeline_running", 1, "timeline_running", 1},
      {"image_blend", 255, "image_blend", 255},
      {"image_blend", 0x123456, "image_blend", 0x123456},
      {"path_position", 1.5, "path_position", 1},
      {"path_position", -0.2, "path_position", 0},
      {"image_single", 3, "image_single", 3},
      {"image_single", 3, "image_speed", 0},
      {"image_single", -1, "image_speed", 1},
      {"layer", 12345, "layer", -1},
      {"mask_index", 2.5, "mask_index", 2},
      {"path_endaction", 1.5, "path_endaction", 2},
  };
  for (const Case& c : cases) {
    Set(c.set, c.value);
    EXPECT_DOUBLE_EQ(Get(c.read), c.expected) << c.set << " = " << c.value << ", reading " << c.read;
  }
}

TEST_F(InstanceVariables, SpeedUpIsExactAndBlendIsHeldReversed) {
  Set("direction", 90);
  Set("speed", 2);
  EXPECT_EQ(Get("hspeed"), 0);
  EXPECT_EQ(Get("vspeed"), -2);
  Set("image_blend", 255);
  EXPECT_EQ(in->image_blend, 0xFF0000u);
}

TEST_F(InstanceVariables, AlarmIndexOutsideTheRangeIsAlarmZero) {
  Set("alarm", 7, 12);
  EXPECT_EQ(in->alarms[0], 7);
  EXPECT_EQ(Get("alarm", -1), 7);
  Set("alarm", 4, 3);
  EXPECT_EQ(Get("alarm", 3), 4);
}

TEST_F(InstanceVariables, SettingTheSameHspeedChangesNothing) {
  Set("hspeed", 3);
  in->bboxDirty = 0;
  Set("hspeed", 3);
  EXPECT_EQ(in->bboxDirty, 0);
}

TEST_F(InstanceVariables, DepthGoesToTheDepthSet) {
  Set("depth", 7);
  EXPECT_EQ(in->depth, 7);
  EXPECT_EQ(Instance_DepthSet().count, 1);
}

// Motion reads friction and gravity only of instances it knows have them:
// each way of setting them, and of setting them back to 0, reaches the step.
TEST_F(InstanceVariables, MotionAppliesFrictionAndGravityHoweverTheyWereSet) {
  struct Case {
    std::vector<std::pair<const char*, double>> sets;  // in order
    bool copied;                                       // the values go to another instance, copied back from it
    double vspeed;
  };
  const Case cases[] = {
      {{{"gravity", 0.5}}, false, 0.5},
      {{{"gravity", 0.5}, {"gravity", 0}}, false, 0},
      {{{"vspeed", 3}, {"friction", 1}}, false, 2},
      {{{"vspeed", 3}, {"friction", 1}, {"gravity", 0}}, false, 2},
      {{{"friction", 1}, {"gravity", 0.25}, {"friction", 0}}, false, 0.25},
      {{{"gravity", 2}}, true, 2},
  };
  CInstance* const own = in;
  CInstance* const source = Place(0);
  for (const Case& c : cases) {
    for (CInstance* each : {own, source}) {
      each->SetFriction(0);
      each->SetGravity(0);
      each->SetSpeed(0);
      each->SetPosition(0, 0);
    }
    in = c.copied ? source : own;
    for (const auto& [name, value] : c.sets) Set(name, value);
    in = own;
    if (c.copied) own->CopyFrom(*source, false);
    World_UpdateMotion(false);
    EXPECT_FLOAT_EQ(own->vspeed, c.vspeed) << c.sets.front().first << " copied " << c.copied;
    EXPECT_FLOAT_EQ(own->y, c.vspeed) << c.sets.front().first << " copied " << c.copied;
  }
}

}  // namespace
