// The combo bar: the strip of five combo moves, one instance for the whole
// run, made by the network client and shown by the server's last loading
// step. Its creation makes the five slots (obj_cslot) kept in `carray`; its
// step lets the player drag it; its GUI draw shows the bar, the chain marks
// of a running combo, the dash cooldown at its right end and the potion
// dial's active potion at its left end.
#include "combat/attacks.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(moving, shadow, carray, slot, name, sprite, cooldown, unique, key, combo_key1, combo_key2, combo_key3,
          combo_key4, combo_key5, gui_display, fpshelper, combos_timer, dart_cd, active_slot, slota, slotc);

namespace {

// The dash's and the potions' full cooldowns are drawn as rings of this
// size; a potion cools down for a minute.
constexpr double kPotionCooldown = 1800;

// An element of one of the dial's arrays; 0 where it has none.
Value DialElement(const Value& array, int32_t i) {
  if (!array.IsArray() || i < 0 || !(array_length_1d(array) > i)) return 0;
  return array.at(i);
}

const Var* const kComboKeys[] = {&combo_key1, &combo_key2, &combo_key3, &combo_key4, &combo_key5};

// A cooldown as a red ring over a black one a pixel lower (and, for the
// dash, a pixel to the right), or with the frame-rate helper on as seconds
// in white.
void DrawCooldown(const Value& cx, const Value& cy, double shadow_dx, const Value& left, const Value& full) {
  if (global[fpshelper]) {
    const Value t = string_format(left / 30, 1, 1);
    draw_set_font(font_smallfont_8);
    draw_set_colour(c_white);
    draw_text_outline(cx + shadow_dx - string_width(t) / 2, cy + 5, t, c_black);
    return;
  }
  draw_donut(cx + shadow_dx, cy + 1, left, full, c_black, 15, 1, 4, 90);
  draw_donut(cx, cy, left, full, c_red, 15, 1, 4, 90);
}

void DrawDash(Me me) {
  const Value left = of(obj_player)[dart_cd];
  const bool cooling = left > 0;
  draw_sprite_ext(spr_darticon_1, 0, me[x] + 293, me[y] + 24, 1, 1, 0, c_white, cooling ? 0.25 : 1);
  if (cooling) DrawCooldown(me[x] + 295, me[y] + 25, 1, left, get_dart_cd());
}

// The potion dial's active potion with its amount, faded while it cools
// down. Without the dial (or before it has chosen a slot) there is nothing
// to show.
void DrawActivePotion(Me me) {
  if (!instance_exists(obj_potions).Bool()) return;
  const auto dial = of(obj_potions);
  const Value chosen = dial[active_slot];
  if (!chosen.IsNumber()) return;
  const int32_t a = chosen.Int();
  const Value left = DialElement(dial[slotc], a);
  const Value amount = DialElement(dial[slota], a);
  const bool cooling = left > 0;
  DrawSpriteFaded(asset_get_index(string(DialElement(dial[slot], a))), me[x] + 25, me[y] + 25, cooling ? 0.25 : 1);
  if (!global[fpshelper] || !cooling) {
    draw_set_font(font_smallfont_8);
    const Value text = string(amount);
    const Value half = string_width(text) / 2;
    draw_set_colour(me[shadow]);
    draw_text(me[x] + 25 - half, me[y] + 29, text);
    draw_set_colour(c_white);
    draw_text(me[x] + 24 - half, me[y] + 28, text);
  }
  if (cooling) DrawCooldown(me[x] + 25, me[y] + 25, 0, left, kPotionCooldown);
}

}  // namespace

GAME_EVENT(obj_combo, Create, 0) {
  SetEach(me, {{visible, 0}, {depth, -9999}, {moving, 0}, {mask_index, spr_combo_slots}});
  me[x] = me[view_wport][0] / 2 - sprite_get_width(spr_combo_slots);
  me[y] = me[view_hport][0] - 60;
  me[shadow] = make_colour_rgb(0, 0, 0);
  me[carray][0] = "";
  for (int n = 1; n <= 5; ++n) {
    const Value made = instance_create(me[x] + 45 * n, me[y], obj_cslot);
    const auto s = of(made);
    SetEach(s, {{slot, n}, {name, "open"}, {sprite, ""}, {cooldown, 0}, {unique, ""}});
    s[key] = of(obj_client)[*kComboKeys[n - 1]];
    me[carray][n] = made;
  }
}

GAME_EVENT(obj_combo, Step, 0) {
  if (mouse_check_button_pressed(mb_left)) {
    const Value mx = window_mouse_get_x();
    const Value my = window_mouse_get_y();
    if (mx > me[x] && mx < me[x] + 230 && my > me[y] && my < me[y] + 40 && !me[moving] && !WindowsLocked()) {
      me[moving] = 1;
      BringToFront(me, obj_combo);
    }
  } else if (mouse_check_button_released(mb_left) && me[moving]) {
    me[moving] = 0;
  }
  // The bar hangs from a fixed point under the mouse, inside view 0.
  if (whole(me[moving]) >= 1 && HoldsTheGrab(obj_combo)) {
    me[x] = clamp(window_mouse_get_x() - 115, 3, me[view_wview][0] - 278);
    me[y] = clamp(window_mouse_get_y() - 10, 20, me[view_hview][0] - 53);
  }
}

GAME_EVENT(obj_combo, Draw, 64) {
  if (!global[gui_display]) return;
  draw_set_alpha(0.85);
  draw_sprite(me[sprite_index], 1, me[x], me[y]);
  draw_set_alpha(1);
  if (!instance_exists(obj_player).Bool()) return;
  // While a combo chain runs, the gaps between the slots light up.
  if (of(obj_player)[combos_timer] > 0) {
    draw_set_colour(c_yellow);
    draw_set_alpha(0.5);
    for (int gap = 0; gap < 4; ++gap) {
      const Value left = me[x] + 90 + 45 * gap;
      draw_rectangle(left, me[y] + 10, left + 4, me[y] + 39, false);
    }
    draw_set_alpha(1);
  }
  DrawDash(me);
  DrawActivePotion(me);
}

}  // namespace game
