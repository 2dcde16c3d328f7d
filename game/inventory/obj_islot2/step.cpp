// The consumable slot's creation and step: placed on the window's grid,
// shown with the consumables tab, and under the pointer: Shift and a right
// click sells in a shop, a right click uses the item (or stores it while
// storage is open), a left press and release moves or swaps items.
#include "inventory/inventory.h"
#include "inventory/item_requests.h"
#include "inventory/item_slots.h"
#include "inventory/obj_islot2/islot2.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(shadow, balloon_used, focus, delay, init, tab, gui, moving, name, sprite, equipped_weapon, equipped_hat,
          equipped_sit, shopping, sold, slot);

GAME_EVENT(obj_islot2, Create, 0) {
  StartTabCell(me);
  me[shadow] = make_colour_rgb(41, 111, 194);
  me[balloon_used] = 0;
}

namespace {

void ChooseFrame(Me me) {
  const auto player = of(obj_player);
  const Value key = me[sprite];
  const bool worn = me[name] != "open" &&
                    (key == player[equipped_weapon] || key == player[equipped_hat] || key == player[equipped_sit]);
  me[sprite_index] = SkinnedSprite(worn ? "spr_eslot" : "spr_slot", me[gui]);
}

// The whole stack goes; the server's answer empties the slot. The hand and
// the head let go of an item sold from here when no other copy is left.
void Sell(Me me) {
  if (!(real(get_item_info(me[sprite], "sells")) > 0) || me[sold]) return;
  const Value soldKey = me[sprite];
  SellSlot(me);
  const auto player = of(obj_player);
  if (!have_item(soldKey) && player[equipped_weapon] == soldKey) player[equipped_weapon] = "spr_punch";
  if (!have_item(soldKey) && player[equipped_hat] == soldKey) player[equipped_hat] = "";
}

}  // namespace

GAME_EVENT(obj_islot2, Step, 0) {
  StepTabCell(me, 2);
  ChooseFrame(me);
  if (!me[visible] || !PointerOnSlot(me)) return;
  const bool rightPress = mouse_check_button_pressed(mb_right).Bool();
  if (rightPress && WholeAbove0(of(obj_player)[shopping]) && keyboard_check(vk_shift)) Sell(me);
  if (rightPress && !of(obj_player)[shopping] && me[delay] == 0) {
    if (global[moving]) ClearItemDrag();
    UseOrStore(me);
    me[delay] = 20;
  }
  TabCellDrag(me);
}

}  // namespace game
