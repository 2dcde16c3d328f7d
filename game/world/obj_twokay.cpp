// One picture of the ground strip along the world's bottom 2000 pixels:
// picture `asset` at place `index` of the strip, 2000 pixels apart; the
// last one moves 34 pixels right to join the wider picture before it.
#include "systems/game_code.h"

namespace game {

GAME_VARS(index, asset);
GAME_VAR_AS(shift_x, "_x");

GAME_EVENT(obj_twokay, Create, 0) { SetEach(me, {{depth, 1000000}, {visible, 1}, {asset, 0}, {shift_x, 0}}); }

GAME_EVENT(obj_twokay, Draw, 0) {
  me[shift_x] = me[index] < 37 ? 0 : 34;
  draw_background(me[asset], real(me[index]) * 2000 + me[shift_x], 8000);
}

}  // namespace game
