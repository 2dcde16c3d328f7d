// The hat fusion window: two of the player's hats side by side (put in by
// the inventory's equipment slots while hat fusion is on), the hat their
// fusion gives, and the "FUSE" button, which asks for a confirmation; the
// prompt's yes sends the fusion. A right click takes a hat out again. The
// client shows the window while its `hatfusing` flag is set.
#include "hud/prompt.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "windows/dragged_window.h"
#include "windows/fusion_window.h"

namespace game {

GAME_VARS(moving, newx, newy, hat_one, hat_two, hat_result, hat_one_str, hat_one_vit, hat_one_agi, hat_one_int,
          hat_one_def, hat_one_traits, hat_two_str, hat_two_vit, hat_two_agi, hat_two_int, hat_two_def, hat_two_traits,
          hat_result_str, hat_result_vit, hat_result_agi, hat_result_int, hat_result_def, hat_result_traits, h1, h2,
          startx, starty, t1, t2, t3, color_button_shadow, color_button_face, color_button_hover);

namespace {

// A hat's place in the window: its key, its five stats and its traits, and
// the column it is drawn in.
struct HatColumn {
  const Var& key;
  const Var* stats[5];  // str, vit, agi, int, def
  const Var& traits;
  const Var* drawn;    // set when the column was drawn this frame
  const Var& rows;     // its trait rows' counter
  double centre;       // the picture's centre, x + this
  double statsCentre;  // the stats are centred on x + this
};
const HatColumn kFirst{
    hat_one, {&hat_one_str, &hat_one_vit, &hat_one_agi, &hat_one_int, &hat_one_def}, hat_one_traits, &h1, t1, 88, 107};
const HatColumn kSecond{
    hat_two, {&hat_two_str, &hat_two_vit, &hat_two_agi, &hat_two_int, &hat_two_def}, hat_two_traits, &h2, t2, 268, 286};
const HatColumn kResult{hat_result,
                        {&hat_result_str, &hat_result_vit, &hat_result_agi, &hat_result_int, &hat_result_def},
                        hat_result_traits,
                        nullptr,
                        t3,
                        448,
                        466};
const char* const kStatFields[5] = {"str", "vit", "agi", "int", "def"};

bool Empty(const Value& key) { return key == ""; }

// The position emptied: its key, stats and traits, and its drawn flag.
void TakeOut(Me me, const HatColumn& column) {
  me[column.key] = "";
  for (const Var* stat : column.stats) me[*stat] = 0;
  me[column.traits] = 0;
  if (column.drawn != nullptr) me[*column.drawn] = 0;
}

// The fused hat's key names both hats by their fuse ids, the first hat's
// first; its stats and traits come from the item table.
void WorkOutResult(Me me) {
  if (Empty(me[hat_one]) || Empty(me[hat_two])) {
    for (const Var* stat : kResult.stats) me[*stat] = 0;
    me[hat_result_traits] = 0;
    return;
  }
  me[hat_result] = "spr_fused_" + string(get_item_info(me[hat_one], "fuseid")) + "_" +
                   string(get_item_info(me[hat_two], "fuseid"));
  for (int k = 0; k < 5; ++k) me[*kResult.stats[k]] = string(get_item_info(me[hat_result], kStatFields[k]));
  me[hat_result_traits] = get_item_info(me[hat_result], "traits");
}

void PressFuse(Me me) {
  if (Empty(me[hat_one]) || Empty(me[hat_two])) return;
  prompt("yesno", "Fusing two hats removes the original two hats.", "Are you sure?", 0, 20, 0, "hatfuse1", me[hat_one],
         me[hat_two]);
}

}  // namespace

GAME_EVENT(obj_hatfuse, Create, 0) {
  OpenFusionWindow(me);
  SetEach(me, {{hat_one, ""},
               {hat_two, ""},
               {hat_result, ""},
               {hat_one_traits, 0},
               {hat_two_traits, 0},
               {hat_result_traits, 0}});
  for (const HatColumn* column : {&kFirst, &kSecond, &kResult}) {
    for (const Var* stat : column->stats) me[*stat] = 0;
  }
  me[h1] = 0;
  me[h2] = 0;
}

GAME_EVENT(obj_hatfuse, Step, 0) {
  if (!me[visible]) {
    me[hat_one] = "";
    me[hat_two] = "";
    me[hat_result] = "";
    TakeOut(me, kFirst);
    TakeOut(me, kSecond);
    me[h1] = 0;
    me[h2] = 0;
    return;
  }
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (FusionWindowLeftButton(me, mx, my, 540, 473)) PressFuse(me);
  if (mouse_check_button_released(2)) {
    if (InBox(mx, my, me[x] + 68, me[y] + 100, 40, 40)) {
      TakeOut(me, kFirst);
    } else if (InBox(mx, my, me[x] + 248, me[y] + 100, 40, 40)) {
      TakeOut(me, kSecond);
    }
  }
  WorkOutResult(me);
  // The pointer holds the window 270 pixels in and 10 down.
  if (me[moving]) DragToPointer(me, 270, 543, 10, 403);
}

// ---------------------------------------------------------------------------
// GUI draw: the two hats, the preview and the button

namespace {

void DrawColumn(Me me, const HatColumn& column, const Value& picture) {
  const Value sx = me[startx], sy = me[starty];
  const Value cx = sx + column.centre;
  DrawSpriteIfAny(picture, 0, cx, sy + 120);
  draw_set_font(font_hatfuse_itemname);
  const Value label = string(get_item_info(me[column.key], "name"));
  const Value half = floor(string_width(label) / 2);
  draw_set_colour(0);
  draw_set_alpha(0.2);
  draw_text(cx - half, sy + 144, label);
  draw_set_alpha(1);
  draw_text(cx - half - 1, sy + 143, label);
  draw_set_font(font_smallfont_8);
  for (int k = 0; k < 5; ++k) {
    const Value value = string(me[*column.stats[k]]);
    draw_text(sx + column.statsCentre - floor(string_width(value) / 2), sy + 167 + 24 * k, value);
  }
  draw_set_font(font_smallfont_8s);
  DrawTraitRows(me, me[column.traits], column.rows, cx, sy + 290);
}

}  // namespace

GAME_EVENT(obj_hatfuse, Draw, 64) {
  me[h1] = 0;
  me[h2] = 0;
  draw_sprite(spr_ui_hatfuse, 0, me[x], me[y]);
  me[startx] = me[x];
  me[starty] = me[y];
  DrawFusionTitle(me, "Fusing Hats");
  if (!Empty(me[hat_one])) {
    DrawColumn(me, kFirst, asset_get_index(me[hat_one]));
    draw_set_colour(0);
    me[h1] = 1;
  }
  if (!Empty(me[hat_two])) {
    DrawColumn(me, kSecond, asset_get_index(me[hat_two]));
    draw_set_colour(0);
    me[h2] = 1;
  }
  if (whole(me[h1]) > 0 && whole(me[h2]) > 0) {
    DrawColumn(me, kResult, spr_ui_hatfuse_result);
    DrawFuseButton(me, me[startx] + 473, me[starty] + 363);
    draw_set_font(font_welcome);
  }
}

}  // namespace game
