#include "windows/fusion_window.h"

#include "items/item_colours.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "windows/dragged_window.h"

namespace game {

GAME_VARS(startx, starty, color_button_shadow, color_button_face, color_button_hover, moving, newx, newy);

void OpenFusionWindow(Me me) {
  me[x] = 200;
  me[y] = 200;
  me[moving] = 0;
  me[visible] = 0;
  me[newx] = 0;
  me[newy] = 0;
  me[startx] = me[x];
  me[starty] = me[y];
  SetFuseButtonColours(me);
}

bool FusionWindowLeftButton(Me me, const Value& mx, const Value& my, double width, double button_left) {
  if (mouse_check_button_pressed(1)) {
    if (InBox(mx, my, me[x], me[y], width, 70) && !me[moving]) me[moving] = 1;
    return OnFuseButton(mx, my, me[startx] + button_left, me[starty] + 363);
  }
  if (mouse_check_button_released(1) && me[moving]) me[moving] = 0;
  return false;
}

void SetFuseButtonColours(Me me) {
  me[color_button_shadow] = make_colour_rgb(86, 153, 236);
  me[color_button_face] = make_colour_rgb(174, 229, 254);
  me[color_button_hover] = make_colour_rgb(115, 210, 255);
}

bool OnFuseButton(const Value& mx, const Value& my, const Value& left, const Value& top) {
  return mx > left + 1 && mx < left + 61 && my > top && my < top + 30;
}

void DrawFusionTitle(Me me, const char* title) {
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_set_font(font_hatfuse_title);
  draw_text(me[startx] + 7, me[starty] + 7, title);
  draw_set_alpha(1);
  draw_text(me[startx] + 6, me[starty] + 6, title);
}

void DrawFuseButton(Me me, const Value& left, const Value& top) {
  draw_set_colour(me[color_button_shadow]);
  draw_roundrect_ext(left, top, left + 62, top + 32, 1, 1, false);
  const bool hovered = OnFuseButton(window_mouse_get_x(), window_mouse_get_y(), left, top);
  draw_set_colour(hovered ? me[color_button_hover] : me[color_button_face]);
  draw_roundrect_ext(left, top, left + 60, top + 30, 1, 1, false);
  draw_set_colour(0);
  draw_roundrect_ext(left, top, left + 60, top + 30, 1, 1, true);
  draw_set_font(font_hatfuse_title);
  draw_text(left + 30 - floor(string_width("FUSE") / 2), top, "FUSE");
}

namespace {

// A cell of the trait array as text; a cell that is missing or no text adds
// nothing.
Value TraitCell(const Value& traits, int32_t row, int32_t column) {
  if (!(array_length_2d(traits, row) > column)) return "";
  const Value cell = traits.at(row, column);
  return cell.IsString() ? cell : Value("");
}

}  // namespace

void DrawTraitRows(Me me, const Value& traits, const Var& rows, const Value& centre, const Value& top) {
  for (me[rows] = 0; me[rows] < array_height_2d(traits); me[rows] += 1) {
    const int32_t i = me[rows].Int();
    const Value tier = TraitCell(traits, i, kTraitTier);
    const Value line = tier + " " + TraitCell(traits, i, kTraitName);
    draw_set_colour(item_text_color(tier, "trait1"));
    draw_text_outline_bold(centre - floor(string_width(line) / 2), top + i * string_height(line) + 3, line,
                           item_text_color(tier, "trait2"));
  }
}

}  // namespace game
