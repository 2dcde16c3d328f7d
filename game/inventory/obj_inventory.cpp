// The inventory window: one instance for the whole run, made by the network
// client. Its creation makes every slot of its five slot sets once (the
// equipment, consumable and cosmetic tabs, the storage tab, and the storage
// window's own slots) plus the storage window; its step switches tabs and
// lets the player drag it by its header; its GUI draw draws the frame
// around the slots, which draw themselves.
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(guicollide, tab, dragging, inventory_columns, islots, px, py, zerox, zeroy, r, c, islot, icnt, inventory,
          consumables, cosmetics, storage2, storage, iarray, iarray2, iarray3, iarray4, iarray5, slot, name, sprite,
          count, unique, row, column, sold, locked, skin_suffix, newx, newy, v, gold);

namespace {

// The number of slots in each set, from the login's `islots`.
double SlotCount() {
  const Value slots = global[islots];
  double count_ = slots.IsNumber() ? slots.Real() : 0;
  if (slots.IsString()) count_ = real(slots).Real();
  if (!(count_ >= 0)) count_ = 0;
  if (count_ > kMostInventorySlots) {
    show_debug_message("Inventory slots " + string(slots) + " are too many; the window makes " +
                       string(kMostInventorySlots));
    global[islots] = kMostInventorySlots;
    count_ = kMostInventorySlots;
  }
  return count_;
}

struct SlotSet {
  int32_t object;
  const Var& map;
  const Var& array;
  bool lockable;
};

// One set of slots, row by row, numbered from 1 in reading order.
void MakeSlotSet(Me me, const SlotSet& set, double slots) {
  me[set.map] = ds_map_create();
  me[icnt] = 1;
  me[set.array][0] = "";
  for (me[r] = 0; me[r] < me[inventory_columns]; me[r] += 1) {
    for (me[c] = 0; me[c] < 8; me[c] += 1) {
      if (!(me[icnt] <= slots)) continue;
      me[px] = me[zerox] + me[c] * 40;
      me[py] = me[zeroy] + me[r] * 40;
      me[islot] = instance_create(me[px], me[py], set.object);
      ds_map_add(me[set.map], me[islot], me[islot]);
      const auto s = of(ds_map_find_value(me[set.map], me[islot]));
      s[slot] = me[icnt];
      SetEach(s, {{name, "open"}, {sprite, ""}, {count, 0}, {unique, ""}});
      s[row] = me[r];
      s[column] = me[c];
      s[sold] = 0;
      if (set.lockable) s[locked] = 0;
      me[set.array][me[icnt].Int()] = me[islot];
      me[icnt] += 1;
    }
  }
}

}  // namespace

GAME_EVENT(obj_inventory, Create, 0) {
  SetEach(me, {{visible, 0}, {depth, -9999}, {guicollide, 0}, {mask_index, spr_iheader}, {tab, 1}, {dragging, 0}});
  const double slots = SlotCount();
  me[inventory_columns] = ceil(slots / 8);
  me[px] = window_get_width() - 400;
  me[py] = 0;
  me[zerox] = me[px] - 3;
  me[zeroy] = me[py] + 128;
  MakeSlotSet(me, {obj_islot, inventory, iarray, true}, slots);
  MakeSlotSet(me, {obj_islot2, consumables, iarray2, false}, slots);
  MakeSlotSet(me, {obj_islot3, cosmetics, iarray3, false}, slots);
  MakeSlotSet(me, {obj_islot4, storage2, iarray5, false}, slots);
  instance_create(me[x], me[y], obj_storage);
  MakeSlotSet(me, {obj_islot5, storage, iarray4, false}, slots);
}

// ---------------------------------------------------------------------------
// Step: tabs and the header drag

namespace {

struct TabBox {
  double left;
  int32_t tab;
  bool closedWithStorage;  // the cosmetic and storage tabs wait for storage to close
};
constexpr TabBox kTabs[] = {{4, 1, false}, {85, 2, false}, {166, 3, true}, {247, 4, true}};

void GrabHeader(Me me) {
  if (me[dragging] || WindowsLocked()) return;
  me[dragging] = 1;
  BringToFront(me, obj_inventory);
}

void PressAt(Me me, const Value& mx, const Value& my) {
  if (mx > me[x] && mx < me[x] + 307 && my > me[y] && my < me[y] + 16) {
    GrabHeader(me);
    return;
  }
  if (!(my >= me[y] + 22 && my <= me[y] + 40)) return;
  for (const TabBox& box : kTabs) {
    if (!(mx >= me[x] + box.left && mx < me[x] + box.left + 78)) continue;
    if (box.closedWithStorage && of(obj_client)[storage]) return;
    me[tab] = box.tab;
    ClearItemDrag();
    return;
  }
}

}  // namespace

GAME_EVENT(obj_inventory, Step, 0) {
  if (!me[visible]) return;
  me[skin_suffix] = GuiSkinSuffix();
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (mouse_check_button_pressed(mb_left)) {
    PressAt(me, mx, my);
  } else if (mouse_check_button_released(mb_left) && me[dragging]) {
    me[dragging] = 0;
  }
  if (me[dragging] == 1 && HoldsTheGrab(obj_inventory)) {
    // The pointer holds the window 163 pixels in and 10 down, inside the view.
    me[newx] = clamp(mx - 163, 3, me[view_wview][0] - 329);
    me[newy] = clamp(my - 10, 20, me[view_hview][0] - 62 - me[inventory_columns] * 40);
    me[x] = me[newx];
    me[y] = me[newy];
  }
}

// ---------------------------------------------------------------------------
// GUI draw: the frame around the slots

GAME_EVENT(obj_inventory, Draw, 64) {
  static const char* const kTabStrips[] = {"spr_itab_equip", "spr_itab_consume", "spr_itab_cosmetic",
                                           "spr_itab_storage"};
  const Value suffix = me[skin_suffix];
  DrawSpriteIfAny(SkinnedSprite("spr_iheader", suffix), -1, me[x], me[y]);
  const double shown = me[tab].get().IsNumber() ? whole(me[tab]) : 0;
  if (shown >= 1 && shown <= 4) {
    DrawSpriteIfAny(SkinnedSprite(kTabStrips[int(shown) - 1], suffix), -1, me[x], me[y] + 20);
  }
  const Value side = SkinnedSprite("spr_invside", suffix);
  for (me[v] = 0; me[v] < me[inventory_columns]; me[v] += 1) {
    DrawSpriteIfAny(side, -1, me[x], me[y] + 42 + me[v] * 40);
    DrawSpriteIfAny(side, -1, me[x] + 323, me[y] + 42 + me[v] * 40);
  }
  const Value rows = me[inventory_columns];
  DrawSpriteIfAny(SkinnedSprite("spr_ifooter", suffix), -1, me[x], me[y] + 41 + rows * 40);
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  // Before the player's stats arrive there is no amount to show.
  const Value purse = of(obj_player)[gold];
  if (purse.IsNumber()) draw_text(me[x] + 25, me[y] + 42 + rows * 40, format_commas(purse));
}

}  // namespace game
