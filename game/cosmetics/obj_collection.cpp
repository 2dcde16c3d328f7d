// The collection book: the 22 monster collections as their icons, in full
// colour once every item of a section is found, else as a flat silhouette,
// with a star on each section whose rare collectible is found, and the two
// counts at the bottom. Everything is read from the player's collection
// text in every frame; only the section names (for the icons) are kept,
// filled by update_collection. Dragged by its top band, shown or not.
#include "cosmetics/collections.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "windows/dragged_window.h"

namespace game {

GAME_VARS(moving, color_incomplete, collection);
GAME_VAR_AS(cc_start, "_cc_start");
GAME_VAR_AS(cc_span, "_cc_span");
GAME_VAR_AS(cc_temp, "_cc_temp");
GAME_VAR_AS(cc_items, "_cc_items");
GAME_VAR_AS(cc_rare, "_cc_rare");
GAME_VAR_AS(cc_comp, "_cc_comp");

namespace {

constexpr int kSections = 22;

// Each section's icon centre, relative to the window's corner: two rows of
// eight, then six in the middle columns of the third.
struct Centre {
  double x, y;
};
Centre SectionCentre(int section) {
  const int k = section - 1;
  if (k < 16) return {60.0 * (k % 8 + 1), 120.0 + 60 * (k / 8)};
  return {60.0 * (k - 16 + 2), 240};
}

// The section's name as the window's table holds it; none past a short
// table.
Value SectionName(Me me, int row) {
  const Value table = me[collection];
  if (!(array_height_2d(table) > row && array_length_2d(table, row) > 0)) return "";
  return table.at(row, 0);
}

}  // namespace

GAME_EVENT(obj_collection, Create, 0) {
  me[visible] = 0;
  me[sprite_index] = spr_collection_ui;
  me[moving] = 0;
  me[color_incomplete] = make_colour_rgb(80, 130, 179);
  update_collection();
}

// Shown or hidden, the band takes a press; a release seen in a step
// without one ends the drag.
GAME_EVENT(obj_collection, Step, 0) {
  if (mouse_check_button_pressed(mb_left)) {
    if (InBox(window_mouse_get_x(), window_mouse_get_y(), me[x], me[y], 540, 70) && !me[moving]) me[moving] = 1;
  } else if (mouse_check_button_released(mb_left) && me[moving]) {
    me[moving] = 0;
  }
  // The pointer holds the window 270 pixels in and 10 down.
  if (me[moving]) DragToPointer(me, 270, 543, 10, 323);
}

GAME_EVENT(obj_collection, Draw, 64) {
  draw_self();
  int rares = 0;
  double items = 0;
  // A player whose collection text has not arrived has found nothing.
  const Value found = of(obj_player)[collection];
  const Value text = found.IsString() ? found : Value("");
  for (int s = 1; s <= kSections; ++s) {
    const Centre centre = SectionCentre(s);
    const Value cx = me[x] + centre.x, cy = me[y] + centre.y;
    const Value icon = asset_get_index("spr_collection_" + string_lower(string(SectionName(me, s - 1))));
    me[cc_rare] = 0;
    me[cc_comp] = 0;
    me[cc_start] = get_collection_start(s);
    me[cc_span] = get_collection_span(s);
    me[cc_temp] = string_copy(text, me[cc_start], me[cc_span]);
    me[cc_items] = string_copy(me[cc_temp], 2, me[cc_span] - 1);
    items += string_count("1", me[cc_items]).Real();
    if (string_char_at(me[cc_temp], 1) == "1") {
      rares += 1;
      me[cc_rare] = 1;
    }
    if (string_count("0", me[cc_items]) == 0) me[cc_comp] = 1;
    if (me[cc_comp]) {
      DrawSpriteIfAny(icon, 0, cx, cy);
    } else if (icon >= 0) {
      // Fog with no distance paints every pixel its colour, alpha kept: the
      // section's silhouette.
      d3d_set_fog(1, me[color_incomplete], 0, 0);
      draw_sprite_ext(icon, 0, cx, cy, 1, 1, 0, me[color_incomplete], 1);
      d3d_set_fog(0, me[color_incomplete], 0, 0);
    }
    if (me[cc_rare]) draw_sprite(spr_collection_star, 0, cx + 20, cy - 20);
  }
  draw_set_colour(0);
  draw_set_font(font_smallfont_10);
  draw_sprite(spr_collection_star, 0, me[x] + 10, me[y] + 300);
  draw_text(me[x] + 16, me[y] + 291, string(rares) + "/22 Rare Collectibles");
  draw_text(me[x] + 540 - string_width("00/84 Items") - 11, me[y] + 291, string(items) + "/62 Items");
}

}  // namespace game
