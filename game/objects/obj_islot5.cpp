// A storage slot: one cell of the player's storage, on the storage panel
// while storage is open. A right click takes its item back into the
// inventory; a left press and release moves or swaps items between cells.
// Nothing is sent: the next save carries storage to the server.
#include "scripts/items.h"
#include "scripts/storage.h"
#include "systems/game_code.h"
#include "systems/item_slots.h"

namespace game {

GAME_VARS(shadow, storage, gui, column, row, name, sprite, count, unique, hatfusing, weaponfusing, smoving,
          smovingitem, smovingsprite, smovingcount, sprevslot, sprevtype, siunique);

GAME_EVENT(obj_islot5, Create, 0) {
  me[visible] = false;
  me[depth] = -9998;
  me[sprite_index] = spr_slot;
  me[mask_index] = spr_slot;
  me[shadow] = make_colour_rgb(41, 111, 194);
}

namespace {

void EndStorageDrag() {
  global[smovingitem] = "";
  global[smovingsprite] = "";
  global[smovingcount] = 0;
  global[smoving] = 0;
  global[sprevtype] = "";
  global[sprevslot] = "";
  global[siunique] = "";
}

// The origin slot is rewritten only while it still holds what was picked
// up: an item taken out of it, or stacked into it, meanwhile is neither put
// back into storage nor lost, and the drag simply ends.
bool OriginUnchanged(const Value& origin) {
  const auto from = of(origin);
  return from[name] == global[smovingitem] && from[sprite] == global[smovingsprite] &&
         from[count] == global[smovingcount] && from[unique] == global[siunique];
}

void Drop(Me me) {
  const Value origin = global[sprevslot];
  if (!is_instance(origin) || !OriginUnchanged(origin)) {
    EndStorageDrag();
    return;
  }
  if (me[name] == "open") {
    EmptySlot(origin);
  } else {
    const auto from = of(origin);
    from[name] = me[name];
    from[sprite] = me[sprite];
    from[count] = me[count];
    from[unique] = me[unique];
  }
  me[name] = global[smovingitem];
  me[sprite] = global[smovingsprite];
  me[count] = global[smovingcount];
  me[unique] = global[siunique];
  EndStorageDrag();
}

}  // namespace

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
    global[smoving] = 1;
    global[smovingitem] = me[name];
    global[smovingsprite] = me[sprite];
    global[smovingcount] = me[count];
    global[sprevslot] = me[id];
    global[sprevtype] = "sto";
    global[siunique] = me[unique];
  }
  if (mouse_check_button_released(mb_left) && global[smoving] == 1 && global[sprevtype] == "sto") Drop(me);
  // The slot under the pointer, and its tool tip, above its neighbours.
  const Value raised = panel[depth] - 2;
  const Value self_id = me[id];
  GAME_WITH(obj_islot5) {
    Me{self}[depth] = Me{self}[id] == self_id ? raised : Value(panel[depth] - 1);
  }
}

GAME_EVENT(obj_islot5, Draw, 64) {
  DrawSlotFrame(me);
  if (me[name] == "open") return;
  DrawItem(me);
  DrawStackCount(me);
}

}  // namespace game
