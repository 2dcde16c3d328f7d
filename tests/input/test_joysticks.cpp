// The legacy joysticks: the builtins and the joystick event pass, on a
// joystick source of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/builtins.h"
#include "input_fixture.h"
#include "support/builtin_call.h"

namespace {

JoystickReading g_sticks[2];
bool g_present[2];

bool Read(int32_t joystick, JoystickReading* out) {
  const int i = joystick == 2 ? 1 : 0;
  if (!g_present[i]) return false;
  *out = g_sticks[i];
  return true;
}
bool Caps(int32_t joystick, char* name, int32_t size, int32_t* axes, int32_t* buttons, bool* hasPov) {
  if (!g_present[joystick == 2 ? 1 : 0]) return false;
  std::snprintf(name, static_cast<size_t>(size), "Stick %d", joystick);
  *axes = 4;
  *buttons = 12;
  *hasPov = joystick == 1;
  return true;
}
const JoystickSource kSource{Read, Caps};

constexpr JoystickReading kCentred{32767, 32767, 32767, 32767, 32767, 32767, 0, 65535};


class Joysticks : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_sticks[0] = g_sticks[1] = kCentred;
    g_present[0] = g_present[1] = false;
    Joystick_SetSource(&kSource);
    Input_RegisterBuiltins(false);
  }
  void TearDown() override {
    Builtin_Free();
    Joystick_SetSource(nullptr);
    InputTest::TearDown();
  }
};

TEST_F(Joysticks, WithoutAJoystickEveryBuiltinGivesItsFailureValue) {
  EXPECT_EQ(Call("joystick_exists", {1}), 0);
  EXPECT_EQ(Call("joystick_direction", {1}), 101);
  EXPECT_EQ(Call("joystick_axes", {2}), 0);
  EXPECT_EQ(Call("joystick_xpos", {1}), 0);
  EXPECT_EQ(Call("joystick_pov", {1}), -1);
  EXPECT_EQ(Call("joystick_check_button", {1, 1}), 0);
  EXPECT_EQ(CallBuiltin("joystick_name", {1}).Text(), "");
}

TEST_F(Joysticks, PositionsDirectionsButtonsAndTheHat) {
  g_present[0] = true;
  EXPECT_EQ(Call("joystick_exists", {7}), 1);  // anything but 2 is the first
  EXPECT_EQ(Call("joystick_exists", {2}), 0);
  EXPECT_EQ(Call("joystick_direction", {1}), 101);
  struct Case {
    uint32_t x, y;
    int32_t direction;
  } cases[] = {{0, 0, 103},         {32767, 0, 104},    {65535, 0, 105},    {0, 32767, 100},
               {65535, 32767, 102}, {0, 65535, 97},     {32767, 65535, 98}, {65535, 65535, 99},
               {20000, 44000, 101}, {19999, 44001, 97}, {44000, 20000, 101}};
  for (const Case& c : cases) {
    g_sticks[0].x = c.x;
    g_sticks[0].y = c.y;
    EXPECT_EQ(Call("joystick_direction", {1}), c.direction) << c.x << "," << c.y;
  }
  g_sticks[0].x = 0;
  g_sticks[0].v = 65534;
  EXPECT_EQ(Call("joystick_xpos", {1}), -1);
  EXPECT_NEAR(Call("joystick_vpos", {1}), 1, 1e-9);
  g_sticks[0].buttons = 0x80000001u;
  EXPECT_EQ(Call("joystick_check_button", {1, 1}), 1);
  EXPECT_EQ(Call("joystick_check_button", {1, 2}), 0);
  EXPECT_EQ(Call("joystick_check_button", {1, 32}), 1);
  EXPECT_EQ(Call("joystick_check_button", {1, 0}), 0);
  EXPECT_EQ(Call("joystick_check_button", {1, 33}), 0);
  g_sticks[0].pov = 9000;
  EXPECT_EQ(Call("joystick_pov", {1}), 90);
  g_sticks[0].pov = 65535;
  EXPECT_EQ(Call("joystick_pov", {1}), -1);
  EXPECT_EQ(Call("joystick_axes", {1}), 4);
  EXPECT_EQ(Call("joystick_buttons", {1}), 12);
  EXPECT_EQ(Call("joystick_has_pov", {1}), 1);
  EXPECT_EQ(CallBuiltin("joystick_name", {1}).Text(), "Stick 1");
}

TEST_F(Joysticks, TheEventPassFollowsTheSticksAndButtons) {
  AddObject(0, "pad");
  for (int32_t s : {16, 17, 18, 19, 21, 28, 31, 33, 36}) On(0, 6, s);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  g_present[0] = g_present[1] = true;
  // Centred: no direction event.
  EXPECT_EQ(FrameTrace(), (std::vector<std::string>{}));
  g_sticks[0].x = 10000;
  g_sticks[0].y = 50000;
  g_sticks[0].buttons = 0x81;  // buttons 1 and 8
  g_sticks[1].y = 0;
  g_sticks[1].buttons = 1;
  EXPECT_EQ(FrameTrace(),
            (std::vector<std::string>{"pad:6.16", "pad:6.19", "pad:6.21", "pad:6.28", "pad:6.33", "pad:6.36"}));
}

TEST_F(Joysticks, NoObjectWithJoystickEventsMeansNoJoystickReads) {
  AddObject(0, "keys");
  On(0, 6, 60);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  static int reads = 0;
  reads = 0;
  static const JoystickSource counting{[](int32_t, JoystickReading*) {
                                         ++reads;
                                         return false;
                                       },
                                       Caps};
  Joystick_SetSource(&counting);
  Frame();
  Frame();
  EXPECT_EQ(reads, 0);
}

}  // namespace
