#include "inventory/item_slots.h"

#include "inventory/item_requests.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(tab, gui, name, sprite, count, unique, shadow, focus, delay, init, cx, cy, column, row, numtosell, shopn,
          shopname, sold, sellvar, slot, equipped_guiskin, moving, movingitem, movingsprite, movingcount, prevslot,
          prevtype, iunique, smoving, smovingitem, smovingsprite, smovingcount, sprevslot, sprevtype, siunique);

bool WholeAbove0(const Value& v) { return v.IsNumber() && whole(v) >= 1; }

void StepTabCell(Me me, int tab_) {
  const auto window = of(obj_inventory);
  if (window[tab] == tab_ && WholeAbove0(window[visible])) {
    me[visible] = 1;
  } else {
    me[visible] = 0;
    me[init] = 0;
  }
  me[gui] = GuiSkinSuffix();
  PlaceOnInventoryGrid(me);
  if (me[delay] > 0) me[delay] -= 1;
  me[focus] = WholeAbove0(of(obj_stats)[moving]) || WholeAbove0(of(obj_abilitymenu)[moving]) ? 0 : 1;
}

void PlaceOnInventoryGrid(Me me) {
  const auto window = of(obj_inventory);
  me[cx] = window[x] + 3 + me[column] * 40;
  me[cy] = window[y] + 42 + me[row] * 40;
  me[x] = me[cx];
  me[y] = me[cy];
}

void DrawHoverOutline(Me me, bool storageDrag) {
  if (global[storageDrag ? smoving : moving]) {
    draw_set_colour(c_red);
  } else if (me[name] != "open") {
    draw_set_colour(c_yellow);
  } else {
    return;
  }
  draw_rectangle(me[x], me[y], me[x] + 40, me[y] + 40, true);
}

bool PointerOnSlot(Me me) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  return mx >= me[x] && mx < me[x] + 39 && my >= me[y] && my < me[y] + 39;
}

Value GuiSkinSuffix() {
  const Value skin = of(obj_player)[equipped_guiskin];
  // No player yet (or a skin that is no name) wears no skin.
  if (skin == "no_skin" || !skin.IsString()) return "";
  return join("", {"_", get_word(skin, 3, kUnderscore)});
}

Value SkinnedSprite(const char* base, const Value& suffix) { return asset_get_index(join("", {base, suffix})); }

void DrawSpriteIfAny(const Value& sprite, const Value& frame, const Value& x0, const Value& y0) {
  if (sprite.IsNumber() && sprite.Real() >= 0) draw_sprite(sprite, frame, x0, y0);
}

void DrawSpriteFaded(const Value& sprite, const Value& x0, const Value& y0, const Value& alpha) {
  if (sprite.IsNumber() && sprite.Real() >= 0) draw_sprite_ext(sprite, -1, x0, y0, 1, 1, 0, c_white, alpha);
}

void DrawItem(Me me, double offset) {
  DrawSpriteIfAny(asset_get_index(string(me[sprite])), -1, me[x] + offset, me[y] + offset);
}

void DrawSlotFrame(Me me) {
  draw_set_alpha(0.85);
  DrawSpriteIfAny(me[sprite_index], 0, me[x], me[y]);
  draw_set_alpha(1);
  draw_set_colour(0);
}

void DrawStackCount(Me me) {
  if (get_item_info(me[sprite], "stacks") != "1") return;
  draw_set_font(font_smallfont_8);
  draw_set_colour(me[shadow]);
  draw_text(me[x] + 4, me[y] + 26, string(me[count]));
  draw_set_colour(c_white);
  draw_text(me[x] + 4, me[y] + 25, string(me[count]));
}

void DrawStoredCell(Me me) {
  DrawSlotFrame(me);
  if (me[name] == "open") return;
  DrawItem(me);
  DrawStackCount(me);
}

void EmptySlot(const Value& slot) {
  const auto s = of(slot);
  SetEach(s, {{name, "open"}, {sprite, ""}, {count, 0}, {unique, ""}});
}

void TakeOneOff(Me me) { TakeOneOff(me[id]); }

void TakeOneOff(const Value& slot) {
  const auto s = of(slot);
  if (s[count] - 1 > 0) {
    s[count] -= 1;
  } else {
    EmptySlot(slot);
  }
}

namespace {

// The globals of one kind of drag: the inventory tabs' or storage's.
struct DragGlobals {
  const Var& moving;
  const Var& item;
  const Var& sprite;
  const Var& count;
  const Var& source;
  const Var& type;
  const Var& unique;
  const char* typeName;
};
const DragGlobals kItemDrag{moving, movingitem, movingsprite, movingcount, prevslot, prevtype, iunique, "inv"};
const DragGlobals kStorageDrag{smoving,   smovingitem, smovingsprite, smovingcount,
                               sprevslot, sprevtype,   siunique,      "sto"};

void Clear(const DragGlobals& drag) {
  global[drag.item] = "";
  global[drag.sprite] = "";
  global[drag.count] = 0;
  global[drag.moving] = 0;
  global[drag.type] = "";
  global[drag.source] = "";
  global[drag.unique] = "";
}

void PickUp(Me me, const DragGlobals& drag) {
  global[drag.moving] = 1;
  global[drag.item] = me[name];
  global[drag.sprite] = me[sprite];
  global[drag.count] = me[count];
  global[drag.source] = me[id];
  global[drag.type] = drag.typeName;
  global[drag.unique] = me[unique];
}

}  // namespace

void ClearItemDrag() { Clear(kItemDrag); }
void ClearStorageDrag() { Clear(kStorageDrag); }

void StartTabCell(Me me) {
  me[visible] = 0;
  me[depth] = -9999;
  me[mask_index] = spr_slot;
  const Value held = global[iunique];
  ClearItemDrag();
  global[iunique] = held;
  me[focus] = 1;
  me[delay] = 20;
  me[init] = 0;
}

void PickUpItem(Me me) { PickUp(me, kItemDrag); }
void PickUpStoredItem(Me me) { PickUp(me, kStorageDrag); }

namespace {

// Drops the dragged item on this slot. The source is rewritten only while it
// still holds what was picked up: an item the server, a store or a retrieve
// took out of it, or stacked onto it, meanwhile is neither brought back nor
// lost; the drag simply ends. A source that is gone takes nothing back and
// this slot still takes the item.
void Drop(Me me, const DragGlobals& drag) {
  const Value source = global[drag.source];
  if (is_instance(source)) {
    const auto from = of(source);
    if (!(from[name] == global[drag.item] && from[sprite] == global[drag.sprite] && from[count] == global[drag.count] &&
          from[unique] == global[drag.unique])) {
      Clear(drag);
      return;
    }
    if (me[name] == "open") {
      EmptySlot(source);
    } else {
      from[name] = me[name];
      from[sprite] = me[sprite];
      from[count] = me[count];
      from[unique] = me[unique];
    }
  }
  me[name] = global[drag.item];
  me[sprite] = global[drag.sprite];
  me[count] = global[drag.count];
  me[unique] = global[drag.unique];
  Clear(drag);
}

}  // namespace

void DropItemHere(Me me) { Drop(me, kItemDrag); }

void TabCellDrag(Me me) {
  if (mouse_check_button_pressed(mb_left) && global[moving] == 0 && me[name] != "open") {
    PickUpItem(me);
    me[init] = 0;
  }
  if (mouse_check_button_released(mb_left) && global[moving] == 1 && global[prevtype] == "inv") {
    me[init] = 0;
    DropItemHere(me);
  }
}
void DropStoredItemHere(Me me) { Drop(me, kStorageDrag); }

void StartStorageCell(Me me) {
  SetEach(me, {{visible, false}, {depth, -9998}, {sprite_index, spr_slot}, {mask_index, spr_slot}});
  me[shadow] = make_colour_rgb(41, 111, 194);
}

void AskStackSale(Me me) {
  me[numtosell][0] = get_integer_async("How many are you selling?", me[count]);
  me[numtosell][1] = me[id];
}

void SellSlot(Me me, double units) {
  me[shopn] = global[shopname];
  me[sold] = 1;
  for (double n = 0; n < units; n += 1) sold_item(me[sprite], me[slot], me[shopn]);
}

// A stack is sold a request an item; a stack larger than any the server
// hands out is not sold at all, so a count the server got wrong cannot
// flood the connection.
constexpr double kMostSoldAtOnce = 1000;

void AnswerStackSale(Me me) {
  // Every slot hears every dialog's answer; only the one that asked takes it.
  const Value asked = me[numtosell];
  if (!asked.IsArray() || array_length_1d(asked) < 2 || !(asked.at(1) == me[id])) return;
  const Value answer = me[async_load];
  if (!(ds_map_find_value(answer, "id") == asked.at(0))) return;
  me[numtosell][0] = "";
  const Value confirmed = ds_map_find_value(answer, "status");
  const Value text = ds_map_find_value(answer, "result");
  // Only a plain whole number is an amount: "5x" or "five" is no answer.
  if (!(confirmed.IsNumber() && confirmed.Real() > 0.5) || !text.IsString() || string_length(text) == 0 ||
      string_digits(text) != text) {
    return;
  }
  const Value amount = ds_map_find_value(answer, "value");
  if (!(amount == me[count]) || !(amount <= kMostSoldAtOnce) || me[sold] || me[name] == "open") return;
  SellSlot(me, amount.Real());
  me[sellvar] = 0;
}

}  // namespace game
