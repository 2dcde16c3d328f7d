// A storage-tab slot: the inventory window's fourth tab shows storage
// read-only, each cell copying the storage slot of its number every step.
#include "scripts/inventory.h"
#include "scripts/items.h"
#include "systems/game_code.h"
#include "systems/item_slots.h"

namespace game {

GAME_VARS(shadow, tab, gui, cx, cy, column, row, iarray4, slot, name, sprite, count);

GAME_EVENT(obj_islot4, Create, 0) {
  me[visible] = false;
  me[depth] = -9998;
  me[sprite_index] = spr_slot;
  me[mask_index] = spr_slot;
  me[shadow] = make_colour_rgb(41, 111, 194);
}

GAME_EVENT(obj_islot4, Step, 0) {
  const auto window = of(obj_inventory);
  me[visible] = window[tab] == 4 && WholeAbove0(window[visible]);
  me[gui] = GuiSkinSuffix();
  me[sprite_index] = SkinnedSprite("spr_slot", me[gui]);
  me[cx] = window[x] + 3 + me[column] * 40;
  me[cy] = window[y] + 42 + me[row] * 40;
  me[x] = me[cx];
  me[y] = me[cy];
  const Value source = inventory_slot(window[iarray4], me[slot]);
  if (source.IsUndefined()) return;
  const auto from = of(source);
  me[name] = from[name];
  me[sprite] = from[sprite];
  me[count] = from[count];
}

GAME_EVENT(obj_islot4, Draw, 64) {
  DrawSlotFrame(me);
  if (me[name] == "open") return;
  DrawItem(me);
  DrawStackCount(me);
}

}  // namespace game
