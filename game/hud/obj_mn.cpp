// A monster notification: a marker at the left or right edge of the window
// pointing towards a miniboss that has just appeared outside the view. Its
// arrow glows red, the red fades, and after 600 steps (or as soon as the
// monster is gone) the marker removes itself. The client's monster spawn
// handling makes it and fills in the monster, its kind and its icon.
#include "systems/game_code.h"

namespace game {

GAME_VARS(inst, timer, red, fade, fading, mn_depth, sprite, mobx);

GAME_EVENT(obj_mn, Create, 0) {
  me[inst] = 0;
  me[timer] = 600;
  me[red] = 150;
  me[fade] = 150;
  me[fading] = 0;
  of(obj_client)[mn_depth] = of(obj_client)[mn_depth] - 1;
  me[depth] = of(obj_client)[mn_depth];
  me[y] = irandom_range(350, 660);
  me[sprite] = "";
}

GAME_EVENT(obj_mn, Step, 0) {
  me[timer] -= 1;
  if (me[red] >= 0) {
    me[red] -= 1;
  } else if (!me[fading]) {
    me[fading] = 1;
  }
  if (me[fading] && me[fade] >= 0) me[fade] -= 1;
  if (!instance_exists(me[inst]) || me[timer] < 1) {
    instance_destroy();
    return;
  }
  me[mobx] = of(me[inst])[x];
}

namespace {

// The icon, mirrored on the right-hand side.
void DrawIcon(Me me, const Value& at, bool right, const Value& alpha) {
  if (!(me[sprite].get().IsNumber() && me[sprite] >= 0)) return;  // no icon for this kind
  if (right) {
    draw_sprite_ext(me[sprite], 0, at, me[y], -1, 1, 0, 16777215, alpha);
  } else {
    draw_sprite(me[sprite], 0, at, me[y]);
  }
}

}  // namespace

// Drawn only while the monster lies outside view 0 horizontally.
GAME_EVENT(obj_mn, Draw, 64) {
  const Value left = me[view_xview][0];
  const Value port = me[view_wport][0];
  bool right = false;
  Value at;
  int32_t arrow = spr_mn_arrow_left;
  if (me[mobx] < left) {
    at = 21;
  } else if (me[mobx] > left + port) {
    at = port - 21;
    arrow = spr_mn_arrow_right;
    right = true;
  } else {
    return;
  }
  if (me[red] >= 0) {
    draw_sprite_ext(arrow, 0, at, me[y], 1, 1, 0, 255, 1);
    DrawIcon(me, at, right, 1);
  } else if (me[fade] >= 0) {
    draw_sprite_ext(arrow, 0, at, me[y], 1, 1, 0, 16777215, 1);
    draw_sprite_ext(arrow, 0, at, me[y], 1, 1, 0, 255, me[fade] / 150);
    DrawIcon(me, at, right, 1);
  } else {
    draw_set_alpha(me[timer] / 90);
    draw_sprite(arrow, 0, at, me[y]);
    DrawIcon(me, at, right, me[timer] / 90);
    draw_set_alpha(1);
  }
}

}  // namespace game
