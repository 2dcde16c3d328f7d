// Units of the test client for the table of actions: a create event that runs
// motion, instance, room, dialog, script and resource actions and prints what
// each did, a draw event that counts the draws of the drawing actions, and the
// objects those actions create and inherit from.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin action_set_relative{"action_set_relative"};
game::Builtin action_move{"action_move"};
game::Builtin action_wrap{"action_wrap"};
game::Builtin action_move_random{"action_move_random"};
game::Builtin action_if_aligned{"action_if_aligned"};
game::Builtin action_linear_step{"action_linear_step"};
game::Builtin action_move_to{"action_move_to"};
game::Builtin action_create_object_motion{"action_create_object_motion"};
game::Builtin action_create_object_random{"action_create_object_random"};
game::Builtin action_kill_position{"action_kill_position"};
game::Builtin action_if_number{"action_if_number"};
game::Builtin action_if_previous_room{"action_if_previous_room"};
game::Builtin action_if_next_room{"action_if_next_room"};
game::Builtin action_execute_script{"action_execute_script"};
game::Builtin action_if_mouse{"action_if_mouse"};
game::Builtin action_sprite_color{"action_sprite_color"};
game::Builtin action_if_question{"action_if_question"};
game::Builtin action_message{"action_message"};
game::Builtin action_set_cursor{"action_set_cursor"};
game::Builtin action_save_game{"action_save_game"};
game::Builtin file_exists{"file_exists"};
game::Builtin action_snapshot{"action_snapshot"};
game::Builtin action_replace_sprite{"action_replace_sprite"};
game::Builtin action_if_sound{"action_if_sound"};
game::Builtin action_set_score{"action_set_score"};
game::Builtin action_set_life{"action_set_life"};
game::Builtin action_draw_score{"action_draw_score"};
game::Builtin action_draw_life_images{"action_draw_life_images"};
game::Builtin action_draw_health{"action_draw_health"};
game::Builtin action_draw_rectangle{"action_draw_rectangle"};
game::Builtin action_draw_gradient_hor{"action_draw_gradient_hor"};
game::Builtin action_draw_ellipse{"action_draw_ellipse"};
game::Builtin action_draw_line{"action_draw_line"};
game::Builtin action_draw_arrow{"action_draw_arrow"};
game::Builtin action_draw_text{"action_draw_text"};
game::Builtin action_draw_variable{"action_draw_variable"};
game::Builtin action_draw_sprite{"action_draw_sprite"};
game::Builtin action_draw_background{"action_draw_background"};
game::Builtin action_color{"action_color"};
game::Builtin test_dialog_answer{"test_dialog_answer"};
game::Builtin test_dialog_asks{"test_dialog_asks"};
game::Builtin test_recorded_draws{"test_recorded_draws"};
game::Builtin test_screen_save{"test_screen_save"};
game::Builtin action_inherited{"action_inherited"};
game::Var cursor_sprite{"cursor_sprite"};
game::Var image_blend{"image_blend"};
game::Var image_alpha{"image_alpha"};
game::Var x{"x"};
game::Var y{"y"};
game::Var speed{"speed"};
game::Var direction{"direction"};
game::Var hspeed{"hspeed"};

game::Var error_last{"error_last"};

double RealOf(const game::Var& var, CInstance* self) { return game::Get(var, self).Real(); }
// The last error report, which holds the message of the action just called.
void PrintReport(CInstance* self) { std::printf("case report %s\n", game::Get(error_last, self).Text()); }

constexpr int kMade = 1, kAny = 2;  // object indexes in the container: obj_act_made, obj_act_any

}  // namespace

GAME_SCRIPT(act_sum) {
  double sum = 0;
  for (int i = 0; i < args.count(); ++i) sum += args[i].Real();
  std::printf("case script argc %d\n", args.count());
  return game::Value(sum);
}

GAME_EVENT(obj_act_table, Create, 0) {
  // Motion: the keypad centre stops; a text not 9 long is refused.
  game::Set(speed, self, 4);
  action_move("000010000", 7);
  std::printf("case move centre speed %g direction %g\n", RealOf(speed, self), RealOf(direction, self));
  action_move("00001", 7);
  PrintReport(self);
  // Leaving by the left while moving left comes back on the right.
  action_move_to(-5, 50);
  game::Set(hspeed, self, -1);
  action_wrap(0);
  std::printf("case wrap x %g\n", RealOf(x, self));
  game::Set(hspeed, self, 0);
  action_move_random(16, 16);
  std::printf("case random aligned %d\n", action_if_aligned(16, 16).Int());
  action_move_to(100, 100);
  action_set_relative(1);
  action_linear_step(50, 0, 4, 1);  // relative: the goal is 50 to the right
  action_set_relative(0);
  std::printf("case linear step x %g y %g\n", RealOf(x, self), RealOf(y, self));
  // Instances: speed and direction before the create event; a random one of
  // the four that exist; destroyed where they stand.
  action_create_object_motion(kMade, 200, 200, 3, 90);
  action_create_object_random(-1, kAny, 500, -7, 10, 10);
  std::printf("case made %d any %d\n", action_if_number(kMade, 1, 0).Int(), action_if_number(kAny, 1, 0).Int());
  action_kill_position(10, 10);
  std::printf("case killed any %d\n", action_if_number(kAny, 0, 0).Int());
  // The room order: the first of two rooms.
  std::printf("case rooms previous %d next %d\n", action_if_previous_room().Int(), action_if_next_room().Int());
  // Exactly five arguments reach the script; its result comes back.
  std::printf("case script result %g\n", action_execute_script(0, 1, 2, 3, 4, 5).Real());
  std::printf("case mouse none %d left %d\n", action_if_mouse(0).Int(), action_if_mouse(1).Int());
  action_sprite_color(255, 0.5);
  std::printf("case blend %d alpha %g\n", game::Get(image_blend, self).Int(), RealOf(image_alpha, self));
  // Dialogs through the headless back end: the message, then a Yes.
  test_dialog_answer(1, "", "");
  test_dialog_answer(1, "", "");
  action_message("one#two");
  std::printf("case question %d asks %d\n", action_if_question("sure?").Int(), test_dialog_asks().Int());
  action_set_cursor(3, 0);
  std::printf("case cursor %d\n", game::Get(cursor_sprite, self).Int());
  // The save action saves through game_save; then reports, each through the
  // error report.
  action_save_game("act.sav");
  std::printf("case saved %d\n", file_exists("act.sav").Int());
  action_snapshot("");
  PrintReport(self);
  action_replace_sprite(999, "none.png", 1);
  PrintReport(self);
  std::printf("case sound playing %d\n", action_if_sound(999).Int());
  action_set_score(42);
  action_set_life(0);
}

GAME_EVENT(obj_act_table, Draw, 0) {
  struct Case {
    const char* name;
    void (*draw)();
  };
  static const Case kCases[] = {
      {"score", [] { action_draw_score(10, 10, "Score: "); }},
      {"life images", [] { action_draw_life_images(10, 30, 0); }},  // no lives: nothing
      {"health", [] { action_draw_health(10, 50, 110, 60, 2, 0); }},
      {"rectangle", [] { action_draw_rectangle(10, 70, 50, 90, 0); }},
      {"gradient", [] { action_draw_gradient_hor(60, 70, 100, 90, 255, 65280); }},
      {"ellipse", [] { action_draw_ellipse(110, 70, 150, 90, 1); }},
      {"line", [] { action_draw_line(10, 100, 100, 100); }},
      {"arrow", [] { action_draw_arrow(10, 110, 100, 110, 8); }},
      {"text", [] { action_draw_text("a#b", 10, 120); }},
      {"variable", [] { action_draw_variable(12.5, 10, 150); }},
      {"missing sprite", [] { action_draw_sprite(999, 0, 0, 0); }},
      {"missing background", [] { action_draw_background(999, 0, 0, 0); }},
  };
  action_color(0xFFFFFF);
  for (const Case& c : kCases) {
    const int before = test_recorded_draws().Int();
    c.draw();
    std::printf("case draw %s %d\n", c.name, test_recorded_draws().Int() - before);
    PrintReport(self);
  }
  test_screen_save();  // on a window's device, for a look at the frame
}

GAME_EVENT(obj_act_made, Create, 0) {
  std::printf("case made create speed %g direction %g\n", RealOf(speed, self), RealOf(direction, self));
}

GAME_EVENT(obj_act_parent, Create, 0) { std::printf("case inherited parent\n"); }

GAME_EVENT(obj_act_child, Create, 0) {
  action_inherited();
  std::printf("case inherited child\n");
}
