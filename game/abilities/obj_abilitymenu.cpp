// The ability menu: a draggable window listing the player's learned
// abilities three rows at a time (icon, name in capitals, level), scrolled
// by the mouse wheel and Page Up and Down. A right click on a learned row
// puts that ability on the first open hotbar slot. The player's set-up
// makes it, hidden, at its saved place; the HUD shows it.
#include "abilities/abilities.h"
#include "hud/hotbar.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(moving, ab_start, shadow, gui, player_abilities, abilities_list, ac, startx, starty, a, abitem, ablvl);
GAME_VAR_AS(ablvl_shown, "_ablvl");

namespace {

// The client's ability record, when it is one.
Value Record() { return of(obj_client)[player_abilities]; }
int RecordLength() {
  const Value record = Record();
  return record.IsArray() ? array_length_1d(record).Int() : 0;
}

void Drag(Me me) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (mouse_check_button_pressed(1)) {
    if (mx > me[x] && mx < me[x] + 108 && my > me[y] && my < me[y] + 16 && !me[moving] && !WindowsLocked()) {
      me[moving] = 1;
      BringToFront(me, obj_abilitymenu);
    }
  } else if (mouse_check_button_released(1) && me[moving]) {
    me[moving] = 0;
  }
  // The window hangs from a fixed point under the mouse, inside view 0.
  if (me[moving] == 1 && HoldsTheGrab(obj_abilitymenu)) {
    me[x] = clamp(window_mouse_get_x() - 61, 3, me[view_wview][0] - 126);
    me[y] = clamp(window_mouse_get_y() - 10, 20, me[view_hview][0] - 198);
  }
}

void Scroll(Me me) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (!(mx > me[x] && mx <= me[x] + 123 && my > me[y] && my <= me[y] + 195)) return;
  const int n = RecordLength();
  if (mouse_wheel_up() && me[ab_start] >= 1) {
    me[ab_start] -= 1;
  } else if (mouse_wheel_down() && me[ab_start] < n - 1) {
    me[ab_start] += 1;
  }
  if (keyboard_check_pressed(vk_pageup) && me[ab_start] >= 1) {
    me[ab_start] -= 1;
  } else if (keyboard_check_pressed(vk_pagedown) && me[ab_start] < n - 1) {
    me[ab_start] += 1;
  }
}

// The level a row shows: 1 to 3 as they are, 100 and more (a hybrid) as
// "10", anything else as not learned.
Value ShownLevel(const Value& level) {
  if (level > 0 && level < 4) return level;
  if (level >= 100) return "10";
  return "0";
}

void DrawAbilityRow(Me me, const Value& entry_index) {
  const Value entry = Record().at(entry_index.Int());
  if (!(real(entry) > 0 || string_count(":", string(entry)) > 0)) return;
  // The names come with the end of the login data.
  const Value names = of(obj_client)[abilities_list];
  if (!names.IsArray() || !(array_length_1d(names) > entry_index)) return;
  me[abitem] = names.at(entry_index.Int());
  me[ablvl] = ability_level(me[abitem]);
  me[ablvl_shown] = ShownLevel(me[ablvl]);
  const Value icon_name = join("", {"spr_ability_", me[abitem], "_", string(me[ablvl_shown])});
  const Value row_top = me[starty] - 20 + me[ac] * 52;
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (mx > me[startx] - 20 && mx <= me[startx] + 116 && my > row_top && my <= me[starty] + 20 + me[ac] * 52 &&
      me[ablvl_shown] != "0") {
    draw_set_colour(me[shadow]);
    draw_rectangle(me[startx] - 24, row_top, me[startx] + 85, me[starty] + 19 + me[ac] * 52, false);
    if (mouse_check_button_pressed(2)) ability_hadd(icon_name);
  }
  DrawSpriteIfAny(asset_get_index(icon_name), -1, me[x] + 26, me[y] + 45 + me[ac] * 52);
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  draw_text(me[startx] + 27, row_top, string_upper(me[abitem]));
  const Value level_text = me[ablvl_shown] == "0" ? Value("Unlearned") : "Level :" + string(me[ablvl_shown]);
  draw_text(me[startx] + 27, me[starty] - 8 + me[ac] * 52, level_text);
  me[ac] += 1;
}

}  // namespace

GAME_EVENT(obj_abilitymenu, Create, 0) {
  SetEach(me, {{visible, false}, {depth, -9998}, {moving, 0}, {ab_start, 0}});
  me[shadow] = make_colour_rgb(41, 111, 194);
}

GAME_EVENT(obj_abilitymenu, Step, 0) {
  if (!me[visible]) return;
  me[gui] = GuiSkinSuffix();
  Drag(me);
  Scroll(me);
}

GAME_EVENT(obj_abilitymenu, Draw, 64) {
  DrawSpriteIfAny(SkinnedSprite("spr_abilitymenu", me[gui]), -1, me[x], me[y]);
  me[ac] = 0;
  me[startx] = me[x] + 26;
  me[starty] = me[y] + 45;
  const Value last = min(me[ab_start] + 3, RecordLength());
  for (me[a] = me[ab_start]; me[a] < last; me[a] += 1) DrawAbilityRow(me, me[a]);
}

}  // namespace game
