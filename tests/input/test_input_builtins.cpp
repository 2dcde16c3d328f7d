// The interaction family's keyboard, mouse and joystick builtins: order,
// argument counts, and the second-generation switch.
#include <gtest/gtest.h>

#include "core/builtins.h"
#include "input/input.h"
#include "support/builtin_call.h"

namespace {

// clang-format off
constexpr const char* kOrder[] = {
    "keyboard_get_numlock",  "keyboard_set_numlock",       "keyboard_key_press",          "keyboard_key_release",
    "keyboard_set_map",      "keyboard_get_map",           "keyboard_unset_map",          "keyboard_check",
    "keyboard_check_pressed", "keyboard_check_released",   "keyboard_check_direct",       "mouse_check_button",
    "mouse_check_button_pressed", "mouse_check_button_released", "mouse_wheel_up",        "mouse_wheel_down",
    "keyboard_clear",        "mouse_clear",                "io_clear",                    "io_handle",
    "device_mouse_dbclick_enable", "keyboard_wait",        "mouse_wait",                  "browser_input_capture",
    "gpio_set",              "gpio_clear",                 "gpio_get",                    "gpio_set_mode",
    "F_GPIO_Set_Function"};
// clang-format on

TEST(InputBuiltins, ClassicProjectsHaveTheJoystickBuiltins) {
  Input_RegisterBuiltins(false);
  ExpectRegisteredInOrder(kOrder);
  constexpr const char* joysticks[] = {
      "mouse_wheel_down", "joystick_exists",  "joystick_direction", "joystick_name",
      "joystick_axes",    "joystick_buttons", "joystick_has_pov",   "joystick_check_button",
      "joystick_xpos",    "joystick_ypos",    "joystick_zpos",      "joystick_rpos",
      "joystick_upos",    "joystick_vpos",    "joystick_pov",       "keyboard_clear"};
  ExpectRegisteredInOrder(joysticks);
  EXPECT_EQ(Builtin_Find("keyboard_virtual_show"), -1);
  ExpectBuiltinEntries({{"keyboard_set_map", 2, false},
                        {"joystick_check_button", 2, false},
                        {"device_mouse_dbclick_enable", 0, false},
                        {"io_clear", 0, false}});
  Builtin_Free();
}

TEST(InputBuiltins, SecondGenerationProjectsHaveTheVirtualKeyboardInstead) {
  Input_RegisterBuiltins(true);
  ExpectRegisteredInOrder(kOrder);
  EXPECT_EQ(Builtin_Find("joystick_exists"), -1);
  ExpectBuiltinEntries({{"keyboard_virtual_show", 4, false}, {"keyboard_virtual_height", 0, false}});
  EXPECT_LT(Builtin_Find("mouse_wheel_down"), Builtin_Find("keyboard_virtual_show"));
  EXPECT_LT(Builtin_Find("keyboard_virtual_height"), Builtin_Find("keyboard_clear"));
  Builtin_Free();
}

}  // namespace
