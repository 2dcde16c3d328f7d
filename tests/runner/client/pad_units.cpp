// Units of the test client for gamepads: a player who plugs a pad in, pushes
// the left stick up and presses A for a few steps, lets go, and unplugs it.
// Each step prints what the gamepad builtins read; the system events print
// what they say.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin gamepad_is_connected{"gamepad_is_connected"};
game::Builtin gamepad_axis_value{"gamepad_axis_value"};
game::Builtin gamepad_button_check{"gamepad_button_check"};
game::Builtin gamepad_button_check_pressed{"gamepad_button_check_pressed"};
game::Builtin gamepad_button_check_released{"gamepad_button_check_released"};
game::Builtin gamepad_get_description{"gamepad_get_description"};
game::Builtin test_pad_plug{"test_pad_plug"};
game::Builtin test_pad_axis{"test_pad_axis"};
game::Builtin test_pad_button{"test_pad_button"};
game::Builtin test_pad_unplug{"test_pad_unplug"};
game::Var async_load{"async_load"};

constexpr double kFace1 = 32769, kAxisLV = 32786;
constexpr int kLeftY = 1, kButtonA = 0;  // SDL's numbering
int g_step = 0;

std::string Text(const game::Value& value) {
  if (value.IsString()) return value.Text();
  const double real = value.Real();
  if (real == double(int64_t(real))) return std::to_string(int64_t(real));
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", real);
  return text;
}

}  // namespace

GAME_EVENT(obj_pads, Create, 0) { show_debug_message("plugged " + Text(test_pad_plug())); }

GAME_EVENT(obj_pads, Step, 0) {
  ++g_step;
  show_debug_message("step " + std::to_string(g_step) + " connected " + Text(gamepad_is_connected(0)) + " up " +
                     Text(gamepad_axis_value(0, kAxisLV)) + " a " + Text(gamepad_button_check(0, kFace1)) +
                     " pressed " + Text(gamepad_button_check_pressed(0, kFace1)) + " released " +
                     Text(gamepad_button_check_released(0, kFace1)));
  if (g_step == 2) {
    test_pad_axis(kLeftY, -32768);
    test_pad_button(kButtonA, true);
  }
  if (g_step == 4) {
    test_pad_axis(kLeftY, 0);
    test_pad_button(kButtonA, false);
  }
  if (g_step == 6) test_pad_unplug();
  if (g_step == 8) game_end();
}

GAME_EVENT(obj_pads, Other, 75) {
  const game::Value map = game::Get(async_load, self);
  show_debug_message("system event " + Text(ds_map_find_value(map, "event_type")) + " pad " +
                     Text(ds_map_find_value(map, "pad_index")) + " " + Text(gamepad_get_description(0)));
}
