// A storage-tab slot: the inventory window's fourth tab shows storage
// read-only, each cell copying the storage slot of its number every step.
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(shadow, tab, gui, iarray4, slot, name, sprite, count);

GAME_EVENT(obj_islot4, Create, 0) { StartStorageCell(me); }

GAME_EVENT(obj_islot4, Step, 0) {
  const auto window = of(obj_inventory);
  me[visible] = window[tab] == 4 && WholeAbove0(window[visible]);
  me[gui] = GuiSkinSuffix();
  me[sprite_index] = SkinnedSprite("spr_slot", me[gui]);
  PlaceOnInventoryGrid(me);
  const Value source = inventory_slot(window[iarray4], me[slot]);
  if (source.IsUndefined()) return;
  const auto from = of(source);
  me[name] = from[name];
  me[sprite] = from[sprite];
  me[count] = from[count];
}

GAME_EVENT(obj_islot4, Draw, 64) { DrawStoredCell(me); }

}  // namespace game
