// Units of the test client for gestures: a player who taps twice quickly and
// then drags, with the mouse; every global gesture event prints its kind and
// a few values of its map.
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin test_mouse{"test_mouse"};
game::Var event_data{"event_data"};

int g_step = 0;

std::string Number(const game::Value& value) {
  if (value.IsString()) return value.Text();
  return value.IsUndefined() ? "-" : std::to_string(int64_t(value.Real()));
}

void Report(CInstance* self, const char* kind) {
  const game::Value map = game::Get(event_data, self);
  show_debug_message(std::string(kind) + " at " + Number(ds_map_find_value(map, "rawposX")) + "," +
                     Number(ds_map_find_value(map, "rawposY")) + " tapcount " +
                     Number(ds_map_find_value(map, "tapcount")) + " isflick " +
                     Number(ds_map_find_value(map, "isflick")));
}

}  // namespace

// Long enough that the run's own speed never matters. The gesture builtins
// exist in second-generation games only: they are found when this runs.
GAME_EVENT(obj_touch, Create, 0) {
  static game::Builtin gesture_double_tap_time{"gesture_double_tap_time"};
  static game::Builtin gesture_drag_time{"gesture_drag_time"};
  gesture_double_tap_time(30);
  gesture_drag_time(30);
}

GAME_EVENT(obj_touch, Step, 0) {
  ++g_step;
  // Two taps at (50, 60), then a drag from (200, 100) to the right.
  switch (g_step) {
    case 2: test_mouse(1, 50, 60); break;
    case 3: test_mouse(0, 50, 60); break;
    case 4: test_mouse(1, 51, 60); break;
    case 5: test_mouse(0, 51, 60); break;
    case 9: test_mouse(1, 200, 100); break;
    case 10: test_mouse(1, 240, 100); break;
    case 11: test_mouse(1, 260, 100); break;
    case 13: test_mouse(0, 260, 100); break;  // held still for a step first: no flick
    case 16: game_end(); break;
    default: break;
  }
}

GAME_EVENT(obj_touch, Gesture, 64) { Report(self, "tap"); }
GAME_EVENT(obj_touch, Gesture, 65) { Report(self, "double tap"); }
GAME_EVENT(obj_touch, Gesture, 66) { Report(self, "drag start"); }
GAME_EVENT(obj_touch, Gesture, 67) { Report(self, "dragging"); }
GAME_EVENT(obj_touch, Gesture, 68) { Report(self, "drag end"); }
