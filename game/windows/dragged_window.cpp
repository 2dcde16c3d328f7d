#include "windows/dragged_window.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(newx, newy);

bool InBox(const Value& mx, const Value& my, const Value& left, const Value& top, double width, double height) {
  return mx > left && mx < left + width && my > top && my < top + height;
}

void DragToPointer(Me me, double grabX, double right, double grabY, double bottom) {
  me[newx] = clamp(window_mouse_get_x() - grabX, 3, me[view_wview][0] - right);
  me[newy] = clamp(window_mouse_get_y() - grabY, 20, me[view_hview][0] - bottom);
  me[x] = me[newx];
  me[y] = me[newy];
}

}  // namespace game
