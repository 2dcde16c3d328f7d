// The stats window: the local player's five stats that take points (with
// their bonuses), the derived DEF and the unspent points, each with a plus
// button that asks the server for one point. Dragged by its title strip;
// the HUD's stats button shows and hides it.
#include "abilities/abilities.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(moving, strplus, vitplus, agiplus, intplus, drtplus, stattime, skin_press, skin_nopress, guiskin, newx, newy,
          swt, swx, pd, statpoints, possessed, str, vit, agi, dart, realstr, realvit, realagi, realint, realdef, level,
          defoption);
GAME_VAR_AS(int_, "int");

namespace {

// A stat that takes points: the code the server knows it by, the player's
// base value, its limit and its plus button (at x + 100, y + top).
struct PointStat {
  const char* code;
  const Var& base;
  double limit;
  const Var& button;
  double top;
};
const PointStat kPointStats[] = {{"str", str, 99, strplus, 29},
                                 {"vit", vit, 99, vitplus, 53},
                                 {"agi", agi, 99, agiplus, 77},
                                 {"int", int_, 99, intplus, 101},
                                 {"drt", dart, 30, drtplus, 149}};

bool OnPlusButton(Me me, const PointStat& stat, const Value& mx, const Value& my) {
  return mx >= me[x] + 100 && mx < me[x] + 116 && my >= me[y] + stat.top && my < me[y] + stat.top + 16;
}

// The plus buttons of the worn GUI skin; a player who wears none (or whose
// skin is not yet known) has the plain ones.
void PickSkin(Me me) {
  const Value suffix = GuiSkinSuffix();
  me[guiskin] = suffix;
  me[skin_press] = SkinnedSprite("spr_stat_plus_press", suffix);
  me[skin_nopress] = SkinnedSprite("spr_stat_plus_nopress", suffix);
}

// One point at most per press: the first plus button under the pointer
// takes the press, whether or not its stat may still grow.
void SpendPoint(Me me, const Value& mx, const Value& my) {
  const auto player = of(obj_player);
  const Value points = player[statpoints];
  if (!(points.IsNumber() && points > 0 && me[stattime] <= 0 && !player[possessed])) return;
  for (const PointStat& stat : kPointStats) {
    if (!(OnPlusButton(me, stat, mx, my) && mouse_check_button_pressed(1))) continue;
    const Value base = player[stat.base];
    if (base.IsNumber() && base < stat.limit) {
      add_stat(stat.code);
      player[statpoints] -= 1;
      me[stat.button] = me[skin_press];
      me[stattime] = 20;
    }
    return;
  }
}

void PressOrRelease(Me me, const Value& mx, const Value& my) {
  if (mouse_check_button_pressed(1)) {
    const bool onTitle = mx > me[x] && mx < me[x] + 108 && my > me[y] && my < me[y] + 16;
    if (onTitle && me[moving] == 0 && !WindowsLocked()) {
      me[moving] = 1;
      BringToFront(me, obj_stats);
    }
  } else if (mouse_check_button_released(1)) {
    if (me[moving]) me[moving] = 0;
    for (const Var* button : {&intplus, &agiplus, &vitplus, &strplus, &drtplus}) me[*button] = me[skin_nopress];
  }
}

}  // namespace

GAME_EVENT(obj_stats, Create, 0) {
  me[visible] = false;
  me[depth] = -9999;
  me[moving] = 0;
  for (const Var* button : {&strplus, &vitplus, &agiplus, &intplus, &drtplus}) me[*button] = spr_stat_plus_nopress;
  me[stattime] = 30;
  me[mask_index] = spr_stat_window;
}

GAME_EVENT(obj_stats, Step, 0) {
  if (me[stattime] > 0) me[stattime] -= 1;
  if (!me[visible]) return;
  PickSkin(me);
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  SpendPoint(me, mx, my);
  PressOrRelease(me, mx, my);
  if (me[moving] == 1 && HoldsTheGrab(obj_stats)) {
    // The pointer holds the window 61 pixels in and 10 down, inside view 0.
    me[newx] = clamp(mx - 61, 3, me[view_wview][0] - 126);
    me[newy] = clamp(my - 10, 20, me[view_hview][0] - 198);
    me[x] = me[newx];
    me[y] = me[newy];
  }
}

// ---------------------------------------------------------------------------
// GUI draw

namespace {

// A value centred on a column of the window.
void Centred(Me me, const Value& text, double column, double top) {
  me[swt] = text;
  me[swx] = string_width(me[swt]) / 2;
  draw_text(me[x] + column - me[swx], me[y] + top, me[swt]);
}

// "base+bonus" in the left column, the total in the right. The server
// sends the player's stats after the login: until they have arrived a row
// shows no numbers.
void StatRow(Me me, const Value& base, const Value& total, double top) {
  if (!(base.IsNumber() && total.IsNumber())) return;
  Centred(me, string(base) + "+" + string(total - base), 57, top);
  Centred(me, string(total), 85, top);
}

void Number(Me me, const Value& value, double top) {
  if (value.IsNumber()) Centred(me, string(value), 85, top);
}

}  // namespace

GAME_EVENT(obj_stats, Draw, 64) {
  const auto player = of(obj_player);
  draw_set_font(font_smallfont_10);
  draw_set_colour(0);
  DrawSpriteIfAny(SkinnedSprite("spr_stat_window", GuiSkinSuffix()), -1, me[x], me[y]);
  const struct {
    const char* label;
    double top;
  } kLabels[] = {{"STR", 27}, {"VIT", 51}, {"AGI", 75}, {"INT", 99}, {"DEF", 123}, {"DART", 147}, {"UNUSED", 171}};
  for (const auto& label : kLabels) draw_text(me[x] + 9, me[y] + label.top, label.label);

  draw_set_font(font_smallfont_8);
  StatRow(me, player[str], player[realstr], 28);
  StatRow(me, player[vit], player[realvit], 52);
  StatRow(me, player[agi], player[realagi], 76);
  StatRow(me, player[int_], player[realint], 100);
  // The base part of DEF follows the server's choice of formula.
  const Value formula = global[defoption];
  const Value source = formula == 1 ? player[realvit] : player[level];
  if ((formula == 1 || formula == 2) && source.IsNumber()) {
    me[pd] = formula == 1 ? floor(source / 3) : floor(source / 10);
    StatRow(me, me[pd], player[realdef], 124);
  }
  Number(me, player[dart], 148);
  Number(me, player[statpoints], 172);
  for (const PointStat& stat : kPointStats) DrawSpriteIfAny(me[stat.button], 0, me[x] + 100, me[y] + stat.top);
}

}  // namespace game
