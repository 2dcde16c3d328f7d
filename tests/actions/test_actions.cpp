// The action builtins over a small room: the relative flag, the if-actions'
// answers, the counters with their other events and captions, and the
// action particle slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "particles/particles.h"
#include "support/builtin_call.h"
#include "world/events.h"
#include "world/room.h"
#include "world/room_fixture.h"

namespace {

class Actions : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    InitActionFunctions();
    GlobalVariables_Init();
    Action_RelativeFlag() = false;
    AddObject(0, "ship");
    AddObject(1, "rock");
    On(0, 7, 6);
    On(0, 7, 9);
    On(0, 7, 10, [this](CInstance*) { seenRelative.push_back(Action_RelativeFlag()); });
    AddRoom(0, {{0, {100, 50}}, {1, {300, 300}}, {1, {400, 300}}});
    Start({0});
    ship = Room_ActiveList().head;
    while (ship != nullptr && ship->object_index != 0) ship = ship->next;
    ASSERT_NE(ship, nullptr);
    trace.clear();
  }
  void TearDown() override {
    Action_RelativeFlag() = false;
    Particle_Reset();
    Builtin_Free();
    RoomTest::TearDown();
  }
  double Call(const char* name, std::vector<Value> args) { return CallBuiltinReal(name, args, ship, nullptr); }
  int Count(const std::string& entry) const { return int(std::count(trace.begin(), trace.end(), entry)); }
  CInstance* ship = nullptr;
  std::vector<bool> seenRelative;
};

TEST_F(Actions, EachEventStartsWithoutTheRelativeFlag) {
  Action_RelativeFlag() = true;
  Room_PerformEventAll(7, 10);
  EXPECT_EQ(seenRelative, std::vector<bool>{false});
  EXPECT_TRUE(Action_RelativeFlag());
}

template <float CInstance::*field>
float ReadField(const CInstance& instance) {
  return instance.*field;
}
float ReadFriction(const CInstance& instance) { return instance.Friction(); }

TEST_F(Actions, RelativeFlagAddsToValuesAndPositions) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    bool relative;
    float (*read)(const CInstance&);
    float expect;
  };
  const Case cases[] = {
      {"action_set_hspeed", {2}, false, ReadField<&CInstance::hspeed>, 2},
      {"action_set_hspeed", {2}, true, ReadField<&CInstance::hspeed>, 4},
      {"action_set_vspeed", {-3}, true, ReadField<&CInstance::vspeed>, -3},
      {"action_set_friction", {0.5}, true, ReadFriction, 0.5},
      {"action_set_friction", {0.25}, true, ReadFriction, 0.75},
      {"action_set_friction", {0.25}, false, ReadFriction, 0.25},
      {"action_move_to", {10, 20}, true, ReadField<&CInstance::x>, 110},
      {"action_move_to", {10, 20}, false, ReadField<&CInstance::y>, 20},
      {"action_move_start", {}, false, ReadField<&CInstance::x>, 100},
      {"action_sprite_transform", {2, 3, 45, 1}, false, ReadField<&CInstance::image_xscale>, -2},
      {"action_sprite_transform", {2, 3, 45, 3}, false, ReadField<&CInstance::image_yscale>, -3},
      {"action_sprite_transform", {2, 3, 45, 0}, false, ReadField<&CInstance::image_angle>, 45},
      {"action_set_timeline_speed", {0.5}, true, ReadField<&CInstance::timeline_speed>, 1.5},
  };
  for (const Case& c : cases) {
    CallBuiltin("action_set_relative", {c.relative ? 1.0 : 0.0});
    Call(c.name, c.args);
    EXPECT_FLOAT_EQ(c.read(*ship), c.expect) << c.name << " relative " << c.relative;
  }
}

TEST_F(Actions, MoveAndAlarms) {
  Call("action_set_hspeed", {5});
  Call("action_move", {"000010000", 3});  // only the centre: stop
  EXPECT_FLOAT_EQ(ship->speed, 0);
  EXPECT_FLOAT_EQ(ship->direction, 0);
  Call("action_move", {"000000010", 4});  // only up
  EXPECT_FLOAT_EQ(ship->direction, 90);
  EXPECT_FLOAT_EQ(ship->speed, 4);
  Call("action_move", {"00001", 9});
  EXPECT_TRUE(Error_State().occurred);
  EXPECT_FLOAT_EQ(ship->speed, 4);

  Call("action_timeline_set", {3, 7, 0, 1});
  EXPECT_EQ(ship->timeline_index, 3);
  EXPECT_FLOAT_EQ(ship->timeline_position, 7);
  EXPECT_EQ(ship->timeline_running, 1);
  EXPECT_EQ(ship->timeline_loop, 1);
  Call("action_timeline_stop", {});
  EXPECT_EQ(ship->timeline_running, 0);
  EXPECT_FLOAT_EQ(ship->timeline_position, 0);

  ship->SetAlarm(0, -1);
  Action_RelativeFlag() = true;
  Call("action_set_alarm", {10, 0});
  EXPECT_EQ(ship->GetAlarm(0), 10);  // -1 is not added to
  Call("action_set_alarm", {10, 0});
  EXPECT_EQ(ship->GetAlarm(0), 20);
}

TEST_F(Actions, IfActionsAnswer) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    double expect;
  };
  Global_State().score = 50;
  Global_State().lives = 3;
  Global_State().health = 40;
  const Case cases[] = {
      {"action_if_dice", {1}, 1},           {"action_if_dice", {0.5}, 1},
      {"action_if_number", {1, 3, 1}, 1},  // 2 rocks < 3
      {"action_if_number", {1, 2, 0}, 1},   {"action_if_number", {1, 2, 2}, 0},
      {"action_if_number", {0, 0, 2}, 1},   {"action_if_variable", {1, 2, 1}, 1},
      {"action_if_variable", {2, 2, 3}, 1}, {"action_if_variable", {3, 2, 4}, 1},
      {"action_if_variable", {3, 2, 0}, 0}, {"action_if_variable", {"a", "a", 0}, 1},
      {"action_if_score", {60, 1}, 1},      {"action_if_score", {60, 2}, 0},
      {"action_if_score", {40, 2}, 1},      {"action_if_score", {50, 0}, 1},
      {"action_if_life", {3, 0}, 1},        {"action_if_life", {4, 1}, 1},
      {"action_if_health", {40, 2}, 0},     {"action_if_health", {41, 1}, 1},
      {"action_if_empty", {0, 0, 1}, 1},    {"action_if_collision", {0, 0, 1}, 0},
      {"action_if_object", {1, 0, 0}, 0},   {"action_if", {7}, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.expect) << c.name;
  const Value text = CallBuiltin("action_if", {"words"}, ship);
  ASSERT_EQ(text.get()->Kind(), VALUE_STRING);
  EXPECT_EQ(text.Text(), "words");
}

TEST_F(Actions, CountersRunOtherEventsOnceAtZero) {
  Global_State().lives = 3;
  Call("action_set_life", {0});
  EXPECT_EQ(Count("ship:7.6"), 1);
  Call("action_set_life", {-1});
  EXPECT_EQ(Count("ship:7.6"), 1);
  Action_RelativeFlag() = true;
  Call("action_set_life", {2});
  EXPECT_EQ(Global_State().lives, 1);
  Call("action_set_life", {-1});
  EXPECT_EQ(Count("ship:7.6"), 2);

  Global_State().health = 10;
  Call("action_set_health", {-4});
  EXPECT_DOUBLE_EQ(Global_State().health, 6);
  EXPECT_EQ(Count("ship:7.9"), 0);
  Call("action_set_health", {-6});
  EXPECT_EQ(Count("ship:7.9"), 1);

  Global_State().score = 10;
  Call("action_set_score", {5});
  EXPECT_EQ(Global_State().score, 15);
}

TEST_F(Actions, CaptionsAreStoredWithLineBreaks) {
  Action_CaptionsChanged() = false;
  Call("action_set_caption", {0, "Points#", 1, "Ships: ", 1, 42});
  const GlobalGameState& g = Global_State();
  EXPECT_FALSE(g.showScore);
  EXPECT_EQ(g.captionScore, "Points\n");
  EXPECT_TRUE(g.showLives);
  EXPECT_EQ(g.captionLives, "Ships: ");
  EXPECT_EQ(g.captionHealth, "42");
  EXPECT_TRUE(Action_CaptionsChanged());
}

TEST_F(Actions, ParticleSlots) {
  ActionParticleState& p = Action_Particles();
  EXPECT_EQ(p.system, -1);
  EXPECT_EQ(p.types[0], 0);
  Call("action_partsyst_create", {-10});
  ASSERT_GE(p.system, 0);
  for (int i = 0; i < ACTION_PARTICLE_SLOTS; ++i) EXPECT_EQ(p.types[i], -1);
  EXPECT_FLOAT_EQ(ParticleSystem_GetDepth(p.system), -10);

  Error_ResetState();
  Error_State().showDialog = false;
  Call("action_partemit_burst", {2, 0, 5});
  EXPECT_TRUE(Error_State().occurred);  // the emitter was never created

  Call("action_parttype_create_old", {0, 0, 1, 1, 255, 255});
  ASSERT_GE(p.types[0], 0);
  EXPECT_TRUE(ParticleType_Exists(p.types[0]));
  Call("action_parttype_life", {0, 30, 30});
  Call("action_partemit_create", {2, 0, 10, 20, 10, 20});
  ASSERT_GE(p.emitters[2], 0);
  Call("action_partemit_burst", {2, 0, 5});
  EXPECT_EQ(ParticleSystem_CountParticles(p.system), 5);
  Call("action_partsyst_clear", {});
  EXPECT_EQ(ParticleSystem_CountParticles(p.system), 0);
  Call("action_partsyst_destroy", {});
  EXPECT_EQ(p.system, -1);
}

}  // namespace
