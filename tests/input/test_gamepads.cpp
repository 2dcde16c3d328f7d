// Gamepads through the builtins, on SDL's virtual joysticks: standard pads in
// slots 0-3, raw controllers in slots 4-11, the connection events, the
// threshold and dead zone, and what bad slots and indices give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/game_loading.h"
#include "core/program.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "input/gamepad.h"
#include "input_fixture.h"
#include "platform/gamepad.h"
#include "support/builtin_call.h"
#include "support/virtual_pad.h"
#include "world/events.h"

namespace {

constexpr double kFace1 = 32769, kShoulderLB = 32775, kPadU = 32781, kAxisLH = 32785, kAxisLV = 32786;


class Gamepads : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    InitGamepadFunctions();
    ASSERT_TRUE(Gamepad_IsSupported());
    // The system events the pads post, as the watcher's Other 75 sees them.
    AddObject(0, "watcher");
    On(0, 7, 75, [this](CInstance*) {
      const int32_t map = Async_Load();
      events.push_back(MapValue(map, "event_type") + " " + MapValue(map, "pad_index"));
    });
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
  }
  void TearDown() override {
    Builtin_Free();
    InputTest::TearDown();
    DS_DestroyAll();
  }
  // One frame; the system events it delivered.
  std::vector<std::string> Step() {
    events.clear();
    Frame();
    return events;
  }

  std::vector<std::string> events;
};

TEST_F(Gamepads, AStandardPadIsFoundReadAndLost) {
  EXPECT_EQ(Call("gamepad_get_device_count", {}), 12);
  EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
  VirtualPad pad = VirtualPad::Controller();
  ASSERT_TRUE(pad.Attached());
  EXPECT_EQ(Step(), (Events{"gamepad discovered 0"}));
  EXPECT_EQ(Call("gamepad_is_connected", {0}), 1);
  EXPECT_EQ(CallBuiltin("gamepad_get_description", {0}).Text(), "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
  EXPECT_EQ(Call("gamepad_button_count", {0}), 16);
  EXPECT_EQ(Call("gamepad_axis_count", {0}), 4);

  // The stick fully up reads about -1 (the standard pad reports up as
  // positive, the game reads it negated); full left trigger 255/256.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(Step(), Events{});
  EXPECT_NEAR(Call("gamepad_axis_value", {0, kAxisLV}), -1.0, 1e-4);
  EXPECT_LT(Call("gamepad_axis_value", {0, kAxisLV}), -0.9999);
  EXPECT_EQ(Call("gamepad_axis_value", {0, 1}), Call("gamepad_axis_value", {0, kAxisLV}) * -1);
  EXPECT_DOUBLE_EQ(Call("gamepad_button_value", {0, kShoulderLB}), 255.0 / 256.0);
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 1);
  EXPECT_EQ(Call("gamepad_button_check_pressed", {0, kFace1}), 1);
  EXPECT_EQ(Call("gamepad_button_check", {0, kPadU}), 1);
  EXPECT_EQ(Call("gamepad_button_check", {0, 12}), 1);  // raw index 12 is A

  // Held: still down, no longer pressed; then released for one step.
  Step();
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 1);
  EXPECT_EQ(Call("gamepad_button_check_pressed", {0, kFace1}), 0);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Step();
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 0);
  EXPECT_EQ(Call("gamepad_button_check_released", {0, kFace1}), 1);
  Step();
  EXPECT_EQ(Call("gamepad_button_check_released", {0, kFace1}), 0);

  pad.Unplug();
  EXPECT_EQ(Step(), (Events{"gamepad lost 0"}));
  EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
  EXPECT_EQ(Call("gamepad_button_check", {0, kPadU}), 0);
  EXPECT_EQ(Call("gamepad_button_value", {0, kShoulderLB}), 0);
  EXPECT_EQ(CallBuiltin("gamepad_get_description", {0}).Text(), "");
  EXPECT_EQ(Step(), Events{});
}

TEST_F(Gamepads, ThresholdAndDeadZoneShapeTheValues) {
  VirtualPad pad = VirtualPad::Controller();
  Step();
  // The dead zone 0.25: 0.625 becomes 0.5, 0.25 becomes 0, full stays 1.
  EXPECT_EQ(Call("gamepad_set_axis_deadzone", {0, 0.25}), 0);
  EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0}), 0.25);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20480);  // 0.625 of 32,768
  Step();
  EXPECT_DOUBLE_EQ(Call("gamepad_axis_value", {0, kAxisLH}), 0.5);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 8192);  // 0.25
  Step();
  EXPECT_EQ(Call("gamepad_axis_value", {0, kAxisLH}), 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -20480);
  Step();
  EXPECT_DOUBLE_EQ(Call("gamepad_axis_value", {0, kAxisLH}), -0.5);

  // The threshold 0.5 holds a trigger at 0.5 and not at 0.49.
  // SDL spreads a trigger's raw axis over 0-32,767: raw 130 reads 128 of 255.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 130);
  Step();
  EXPECT_EQ(Call("gamepad_button_value", {0, kShoulderLB}), 0.5);
  EXPECT_EQ(Call("gamepad_button_check", {0, kShoulderLB}), 1);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);  // 127 of 255
  Step();
  EXPECT_EQ(Call("gamepad_button_check", {0, kShoulderLB}), 0);
  EXPECT_EQ(Call("gamepad_button_check_released", {0, kShoulderLB}), 1);

  // Out of range: reported, nothing changed.
  ErrorCapture errors;
  EXPECT_EQ(Call("gamepad_set_button_threshold", {0, 1.5}), 0);
  EXPECT_EQ(Call("gamepad_get_button_threshold", {0}), 0.5);
  EXPECT_NE(ErrorCapture::LastReport().find("Button threshold is outside the accepted range"), std::string::npos);
  EXPECT_EQ(Call("gamepad_set_axis_deadzone", {0, -0.1}), 0);
  EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0}), 0.25);
  EXPECT_NE(ErrorCapture::LastReport().find("Axis dead zone is outside the accepted range"), std::string::npos);
}

TEST_F(Gamepads, BadSlotsAndIndicesReadZero) {
  VirtualPad pad = VirtualPad::Controller();
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Step();
  for (double slot : {-1.0, 12.0, 1000.0}) {
    EXPECT_EQ(Call("gamepad_is_connected", {slot}), 0) << slot;
    EXPECT_EQ(Call("gamepad_button_check", {slot, kFace1}), 0) << slot;
    EXPECT_EQ(Call("gamepad_axis_value", {slot, kAxisLV}), 0) << slot;
    EXPECT_EQ(Call("gamepad_button_count", {slot}), 0) << slot;
    EXPECT_EQ(Call("gamepad_get_button_threshold", {slot}), 0) << slot;
    EXPECT_EQ(CallBuiltin("gamepad_get_description", {slot}).Text(), "") << slot;
    Call("gamepad_set_vibration", {slot, 1, 1});
  }
  // An axis or button that does not exist, and negative indices.
  EXPECT_EQ(Call("gamepad_axis_value", {0, 7}), 0);
  EXPECT_EQ(Call("gamepad_axis_value", {0, 0x8000 | 9}), 0);
  EXPECT_EQ(Call("gamepad_axis_value", {0, -3}), 0);
  EXPECT_EQ(Call("gamepad_button_value", {0, 40}), 0);
  EXPECT_EQ(Call("gamepad_button_check", {0, -1}), 0);
  EXPECT_EQ(Call("gamepad_button_check", {0, 40000}), 0);  // an unknown constant reads index 0
  // Vibration is clamped and sent on every step.
  Call("gamepad_set_vibration", {0, 2, -1});
  EXPECT_EQ(Gamepad_Get(0)->vibrationLeft, 1.0f);
  EXPECT_EQ(Gamepad_Get(0)->vibrationRight, 0.0f);
  Step();
}

TEST_F(Gamepads, ARawControllerWithoutAMappingKeepsItsOwnOrder) {
  VirtualPad stick = VirtualPad::Raw(4, 10, 1);
  ASSERT_TRUE(stick.Attached());
  EXPECT_EQ(Step(), (Events{"gamepad discovered 4"}));
  EXPECT_EQ(CallBuiltin("gamepad_get_description", {4}).Text(), "Virtual Raw Stick");
  // 10 buttons and four for the hat: up, right, down, left.
  EXPECT_EQ(Call("gamepad_button_count", {4}), 14);
  EXPECT_EQ(Call("gamepad_axis_count", {4}), 4);
  stick.Hat(0, SDL_HAT_RIGHTUP);
  stick.Button(3, true);
  stick.Axis(1, -32767);
  Step();
  const std::vector<double> expected = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
  for (size_t b = 0; b < expected.size(); ++b)
    EXPECT_EQ(Call("gamepad_button_check", {4, double(b)}), expected[b]) << b;
  // Constants on these slots name buttons 0-15 and axes 0-3 in order.
  EXPECT_EQ(Call("gamepad_button_check", {4, kFace1 + 3}), 1);
  EXPECT_EQ(Call("gamepad_axis_value", {4, kAxisLV}), -1);
  EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);  // never a standard pad as well

  stick.Unplug();
  EXPECT_EQ(Step(), (Events{"gamepad lost 4"}));
  EXPECT_EQ(Call("gamepad_button_count", {4}), 0);
}

TEST_F(Gamepads, ARawControllerWithAMappingReadsAsAStandardLayout) {
  VirtualPad stick = VirtualPad::Raw(4, 10, 1, 0x2345, 0x6789);
  char guid[33];
  stick.Guid(guid);
  stick.Unplug();
  // The mapping names a as raw button 3, the d-pad by the hat and the left
  // stick by axes 1 and 0.
  const std::string mapping = std::string(guid) +
                              ",Mapped Stick,a:b3,b:b2,dpup:h0.1,dpright:h0.2,leftx:a1,lefty:a0,righttrigger:a2,"
                              "platform:Linux,";
  CallBuiltin("gamepad_add_hardware_mapping_from_string", {mapping.c_str()});
  VirtualPad again = VirtualPad::Raw(4, 10, 1, 0x2345, 0x6789);
  EXPECT_EQ(Step(), (Events{"gamepad discovered 4"}));
  EXPECT_EQ(CallBuiltin("gamepad_get_description", {4}).Text(), "Mapped Stick");
  // 17 standard buttons and the 8 raw buttons the mapping does not name;
  // 4 standard axes and the raw axes it does not name (2 and 3).
  EXPECT_EQ(Call("gamepad_button_count", {4}), 17 + 8);
  EXPECT_EQ(Call("gamepad_axis_count", {4}), 4 + 2);
  again.Button(3, true);
  again.Hat(0, SDL_HAT_UP);
  again.Axis(1, 32767);
  again.Axis(2, 32767);
  Step();
  EXPECT_EQ(Call("gamepad_button_check", {4, kFace1}), 1);       // a
  EXPECT_EQ(Call("gamepad_button_check", {4, kFace1 + 1}), 0);   // b
  EXPECT_EQ(Call("gamepad_button_check", {4, kFace1 + 12}), 1);  // dpup
  EXPECT_EQ(Call("gamepad_button_check", {4, kFace1 + 15}), 0);  // dpright
  EXPECT_EQ(Call("gamepad_button_value", {4, kFace1 + 7}), 1);   // righttrigger: (1 + axis) / 2
  EXPECT_EQ(Call("gamepad_axis_value", {4, kAxisLH}), 1);        // leftx is raw axis 1
  EXPECT_EQ(Call("gamepad_axis_value", {4, 4}), 1);              // raw axis 2 follows the four
}

TEST_F(Gamepads, ANinthControllerWaitsForAFreeSlot) {
  std::vector<VirtualPad> sticks;
  for (int i = 0; i < 9; ++i) sticks.push_back(VirtualPad::Raw(2, 4, 0, 0x1234, uint16_t(0x100 + i)));
  const Events found = Step();
  EXPECT_EQ(found.size(), 8u);
  for (int slot = 4; slot < 12; ++slot) EXPECT_EQ(Call("gamepad_is_connected", {double(slot)}), 1) << slot;
  // The first one goes: its slot is lost, and the waiting one takes it.
  sticks[0].Unplug();
  const Events changed = Step();
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].rfind("gamepad lost ", 0), 0u);
  EXPECT_EQ(changed[1], "gamepad discovered" + changed[0].substr(std::string("gamepad lost").size()));
  for (int slot = 4; slot < 12; ++slot) EXPECT_EQ(Call("gamepad_is_connected", {double(slot)}), 1) << slot;
}

TEST_F(Gamepads, PadsAreReadOnlyWhileTheWindowIsActive) {
  VirtualPad pad = VirtualPad::Controller();
  VirtualPad stick = VirtualPad::Raw(2, 4, 0);
  EXPECT_EQ(Step(), (Events{"gamepad discovered 0", "gamepad discovered 4"}));
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Step();
  // Another window in front: the raw controllers are lost, the standard pads
  // keep their last values; both come back with the window.
  Window_State().focus = false;
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(Step(), (Events{"gamepad lost 4"}));
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 1);
  Window_State().focus = true;
  EXPECT_EQ(Step(), (Events{"gamepad discovered 4"}));
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 0);
}

TEST_F(Gamepads, WithoutTheOtherControllersTheTableHasFourSlots) {
  Gamepad_Shutdown();
  Game_SettingsToFill().noDirectInput = true;
  Gamepad_Init();
  EXPECT_EQ(Call("gamepad_get_device_count", {}), 4);
  VirtualPad stick = VirtualPad::Raw(2, 4, 0);
  VirtualPad pad = VirtualPad::Controller();
  EXPECT_EQ(Step(), (Events{"gamepad discovered 0"}));
  Game_SettingsToFill().noDirectInput = false;
}

TEST_F(Gamepads, AContainerWithoutTheFeatureFlagLeavesStandardPadsAlone) {
  Game_SettingsToFill().featureFlags = 0;
  VirtualPad pad = VirtualPad::Controller();
  EXPECT_EQ(Step(), Events{});
  EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
  Game_SettingsToFill().featureFlags = -1;
}

TEST_F(Gamepads, WithoutPadSupportTheReadersWarnOnceAndAnswerZero) {
  Gamepad_Shutdown();
  Pad_SetBackend(&Pad_None());
  Gamepad_Init();
  InitGamepadFunctions();
  EXPECT_EQ(Call("gamepad_is_supported", {}), 0);
  EXPECT_EQ(Call("gamepad_get_device_count", {}), 12);
  EXPECT_EQ(Call("gamepad_button_check", {0, kFace1}), 0);
  EXPECT_EQ(Call("gamepad_axis_value", {0, kAxisLV}), 0);
  Step();
  Gamepad_Shutdown();
  Pad_SetBackend(nullptr);
}

}  // namespace
