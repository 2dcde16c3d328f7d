// One of the hybrid boost window's fifteen buttons, a hybrid ability each:
// placed by its number in the window's two rows, bright while the player
// has the hybrid and dimmed otherwise, its label's outline thicker under
// the pointer. A press selects the hybrid in the window, with its two
// sides' names and levels, unless the window waits for a boost's answer.
#include <array>

#include "abilities/abilities.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(init, ready, number, type, text_w, text_h, color_blight, color_bdark);
GAME_VAR_AS(sp, "_sp");
GAME_VAR_AS(offset_x, "_x");
GAME_VAR_AS(offset_y, "_y");
GAME_VAR_AS(button_w, "_w");
GAME_VAR_AS(button_h, "_h");
GAME_VAR_AS(sp_level, "_level");
GAME_VAR_AS(hover, "_hover");
GAME_VAR_AS(alpha, "_alpha");
GAME_VAR_AS(wait_, "_wait");
GAME_VAR_AS(hybrid_selected, "_selected");
GAME_VAR_AS(left_type, "_left_type");
GAME_VAR_AS(right_type, "_right_type");
GAME_VAR_AS(left_value, "_left_value");
GAME_VAR_AS(right_value, "_right_value");

namespace {

// The fifteen hybrids: each pair of the six stats, in this order, each stat
// with every later one. Buttons 1 to 8 form the first row, 9 to 15 the
// second, 58 pixels apart.
constexpr const char* kStats[] = {"AGI", "ASPD", "CD", "DEF", "JUMP", "STR"};
struct Hybrid {
  char label[12] = {};  // "AGI+ASPD"
  char name[12] = {};   // "agiaspd"
  double x = 0, y = 0;
};
constexpr std::array<Hybrid, 15> kHybrids = [] {
  std::array<Hybrid, 15> hybrids{};
  int k = 0;
  for (int a = 0; a < 6; ++a) {
    for (int b = a + 1; b < 6; ++b, ++k) {
      Hybrid& hybrid = hybrids[size_t(k)];
      int at = 0, named = 0;
      for (const char* stat : {kStats[a], "+", kStats[b]}) {
        for (const char* c = stat; *c != '\0'; ++c) {
          hybrid.label[at++] = *c;
          if (*c != '+') hybrid.name[named++] = char(*c - 'A' + 'a');
        }
      }
      hybrid.x = 4 + 58.0 * (k % 8);
      hybrid.y = k < 8 ? 69.0 : 90.0;
    }
  }
  return hybrids;
}();

// The button's row of the table, from its number.
void SetUp(Me me) {
  const double n = whole(me[number]);
  if (n >= 1 && n <= double(kHybrids.size())) {
    const Hybrid& hybrid = kHybrids[size_t(n) - 1];
    me[type] = hybrid.label;
    me[offset_x] = hybrid.x;
    me[offset_y] = hybrid.y;
    me[sp] = hybrid.name;
  }
  me[depth] = of(obj_hybrid)[depth] - 1;
  me[init] = 1;
}

void Select(Me me) {
  const auto window = of(obj_hybrid);
  window[hybrid_selected] = me[sp];
  window[left_type] = string(get_word(me[type], 1, kPlus));
  window[right_type] = string(get_word(me[type], 2, kPlus));
  window[left_value] = hybrid_level(me[sp], 1);
  window[right_value] = hybrid_level(me[sp], 2);
}

}  // namespace

GAME_EVENT(obj_hybrid_button, Create, 0) {
  for (const Var* v : {&init, &ready, &number, &text_w, &text_h, &offset_x, &offset_y}) me[*v] = 0;
  SetEach(me, {{button_w, 55}, {button_h, 18}, {type, ""}, {sp, ""}, {sp_level, 0}, {alpha, 1}, {hover, 0}});
  me[color_blight] = make_colour_rgb(120, 102, 88);
  me[color_bdark] = make_colour_rgb(98, 78, 68);
}

GAME_EVENT(obj_hybrid_button, Step, 0) {
  if (!(me[init] > 0.5) && whole(me[ready]) > 0) {
    SetUp(me);
    return;
  }
  me[visible] = of(obj_hybrid)[visible];
  me[sp_level] = ability_level(me[sp]);
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (!(mx > me[x] && mx < me[x] + me[button_w] && my > me[y] && my < me[y] + me[button_h])) {
    me[hover] = 0;
    return;
  }
  if (!(me[sp_level] > 0)) return;
  // While the window waits for a boost's answer no hybrid can be chosen.
  const Value waiting = of(obj_hybrid)[wait_];
  if (!(waiting.IsNumber() && waiting == 0)) return;
  me[hover] = 1;
  if (mouse_check_button_pressed(mb_left)) Select(me);
}

GAME_EVENT(obj_hybrid_button, Draw, 64) {
  if (!(me[init] > 0.5)) return;
  if (me[text_w].get().IsNumber() && me[text_w] == 0) {
    draw_set_font(font_smallfont_6);
    me[text_w] = string_width(me[type]);
    me[text_h] = string_height(me[type]);
  }
  me[x] = of(obj_hybrid)[x] + me[offset_x];
  me[y] = of(obj_hybrid)[y] + me[offset_y];
  me[alpha] = me[sp_level] > 0 ? 1 : 0.2;
  draw_set_alpha(me[alpha]);
  const Value left = me[x], top = me[y], right = me[x] + me[button_w], bottom = me[y] + me[button_h];
  draw_set_colour(me[color_blight]);
  draw_line(left, top, right - 1, top);
  draw_line(left, top, left, bottom - 1);
  draw_set_colour(me[color_bdark]);
  draw_line(right, top, right, bottom - 1);
  draw_line(left, bottom, right - 1, bottom);
  draw_set_font(font_smallfont_6);
  draw_set_colour(0);
  const Value tx = me[x] + floor(me[button_w] / 2) - floor(me[text_w] / 2);
  const Value ty = me[y] + floor(me[button_h] / 2) - floor(me[text_h] / 2) + 1;
  if (me[hover] > 0.5) {
    draw_text_outline_bold(tx, ty, string(me[type]), 16777215);
  } else {
    draw_text_outline(tx, ty, string(me[type]), 16777215);
  }
  draw_set_alpha(1);
}

}  // namespace game
