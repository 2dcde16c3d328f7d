#include "circles/circle_windows.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(moving, newx, newy, circle);

namespace {
constexpr double kStripHeight = 70;
constexpr double kGrabX = 270, kGrabY = 10;
constexpr double kLeftMargin = 3, kTopMargin = 20, kBottomRoom = 403;
}  // namespace

void StartCircleWindow() {
  STEP_CALLER();
  const Me me(self);
  me[visible] = 0;
  me[moving] = 0;
  me[newx] = 0;
  me[newy] = 0;
  me[x] = 200;
  me[y] = 200;
}

void DragCircleWindow(double width, double right) {
  STEP_CALLER();
  const Me me(self);
  const Value mx = window_mouse_get_x(), my = window_mouse_get_y();
  if (mouse_check_button_pressed(mb_left)) {
    if (mx > me[x] && mx < me[x] + width && my > me[y] && my < me[y] + kStripHeight && !me[moving]) me[moving] = 1;
  } else if (mouse_check_button_released(mb_left) && me[moving]) {
    me[moving] = 0;
  }
  if (!me[moving]) return;
  me[newx] = clamp(mx - kGrabX, kLeftMargin, me[view_wview][0] - right);
  me[newy] = clamp(my - kGrabY, kTopMargin, me[view_hview][0] - kBottomRoom);
  me[x] = me[newx];
  me[y] = me[newy];
}

void ShadowedText(const Value& x_, const Value& y_, const Value& text, const Value& colour, double dx, double dy) {
  draw_set_colour(c_black);
  draw_set_alpha(0.3);
  draw_text(x_ + dx, y_ + dy, text);
  draw_set_alpha(1);
  draw_set_colour(colour);
  draw_text(x_, y_, text);
}

bool InCircle(const Value& who) {
  const Value name = of(who)[circle];
  return !name.IsUndefined() && string_length(name) > 2;
}

bool InCircle() { return InCircle(obj_player); }

}  // namespace game
