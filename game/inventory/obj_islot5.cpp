// A storage slot: one cell of the player's storage, on the storage panel
// while storage is open. A right click takes its item back into the
// inventory; a left press and release moves or swaps items between cells;
// under the pointer it shows the item's tool tip.
// Nothing is sent: the next save carries storage to the server.
#include "inventory/item_slots.h"
#include "inventory/item_tooltip.h"
#include "inventory/storage.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(storage, gui, column, row, name, hatfusing, weaponfusing, smoving, sprevtype);

GAME_EVENT(obj_islot5, Create, 0) { StartStorageCell(me); }


GAME_EVENT(obj_islot5, Step, 0) {
  const auto client = of(obj_client);
  const auto panel = of(obj_storage);
  me[visible] = client[storage] > 0.5;
  me[gui] = GuiSkinSuffix();
  me[sprite_index] = SkinnedSprite("spr_sslot", me[gui]);
  me[x] = panel[x] + 5 + me[column] * 40;
  me[y] = panel[y] + 5 + me[row] * 40;
  me[depth] = panel[depth] - 1;
  if (!(PointerOnSlot(me) && WholeAbove0(client[storage]))) return;
  if (mouse_check_button_pressed(mb_right) && me[name] != "open") unstore_item(me[id]);
  if (mouse_check_button_pressed(mb_left) && !client[hatfusing] && !client[weaponfusing] && global[smoving] == 0 &&
      me[name] != "open") {
    PickUpStoredItem(me);
  }
  if (mouse_check_button_released(mb_left) && global[smoving] == 1 && global[sprevtype] == "sto") {
    DropStoredItemHere(me);
  }
  // The slot under the pointer, and its tool tip, above its neighbours.
  const Value raised = panel[depth] - 2;
  const Value self_id = me[id];
  GAME_WITH(obj_islot5) { Me{self}[depth] = Me{self}[id] == self_id ? raised : Value(panel[depth] - 1); }
}

GAME_EVENT(obj_islot5, Draw, 64) {
  DrawStoredCell(me);
  if (!PointerOnSlot(me)) return;
  DrawHoverOutline(me, true);
  if (me[name] != "open") DrawItemToolTip(me, true);
}

}  // namespace game
