// The equipment slot's creation and step: it follows the window's grid,
// shows only with the equipment tab, marks the worn weapon and hat, and
// answers the pointer: Shift and a right click sells in a shop, a left
// press and release moves or swaps items, L and a left click locks.
#include "inventory/item_requests.h"
#include "inventory/item_slots.h"
#include "inventory/obj_islot/islot.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(init, numtosell, shadow, focus, delay, sellvar, fusecol1, fusecol2, wf_mywep, tab, skin_suffix, cx, cy,
          column, row, dragging, name, sprite, combat, equipped_weapon, equipped_hat, shopping, locked, sold, count,
          shopn, shopname, sellingslot, slot, hatfusing, weaponfusing, moving, prevtype, balloon_used);

GAME_EVENT(obj_islot, Create, 0) {
  SetEach(me, {{visible, 0}, {depth, -9998}, {mask_index, spr_slot}, {init, 0}});
  ClearItemDrag();
  me[numtosell][0] = "";
  me[shadow] = make_colour_rgb(41, 111, 194);
  me[focus] = 1;
  me[delay] = 20;
  me[sellvar] = 1;
  me[fusecol1] = make_colour_rgb(255, 179, 0);
  me[fusecol2] = make_colour_rgb(255, 226, 156);
  me[wf_mywep] = 0;
  me[balloon_used] = 0;  // set once a balloon was handed out from this slot
}

namespace {

constexpr int kLockKey = 76;  // L, held while clicking, locks or unlocks

// The frame: the worn-item frame for the weapon in hand (classic combat)
// and the worn hat; in combo combat the weapons sit on the combo bar.
void ChooseFrame(Me me) {
  const auto player = of(obj_player);
  const Value mode = of(obj_client)[combat];
  const Value plain = SkinnedSprite("spr_slot", me[skin_suffix]);
  const Value worn = SkinnedSprite("spr_eslot", me[skin_suffix]);
  if (me[name] == "open") {
    me[sprite_index] = plain;
  } else if (mode == "classic") {
    me[sprite_index] = me[sprite] == player[equipped_weapon] || me[sprite] == player[equipped_hat] ? worn : plain;
  } else if (mode == "combo") {
    me[sprite_index] = me[sprite] == player[equipped_hat] ? worn : plain;
  }
}

// Shift and a right click in a shop. A stack asks how many first; the
// answer arrives in the dialog event below.
void Sell(Me me) {
  if (!(mouse_check_button_pressed(mb_right) && WholeAbove0(of(obj_player)[shopping]) && keyboard_check(vk_shift) &&
        me[locked] == 0)) {
    return;
  }
  if (!(real(get_item_info(me[sprite], "sells")) > 0 && !me[sold] && WholeAbove0(me[sellvar]))) return;
  global[sellingslot] = me[id];
  if (me[count] > 1) {
    AskStackSale(me);
    return;
  }
  SellSlot(me);
  me[sellvar] = 0;
}

void PickUpOnPress(Me me) {
  if (!mouse_check_button_pressed(mb_left) || of(obj_client)[hatfusing] || of(obj_client)[weaponfusing]) return;
  if (global[moving] == 0 && !(me[name] == "open") && me[locked] == 0) PickUpItem(me);
}

void Release(Me me) {
  if (!mouse_check_button_released(mb_left)) return;
  if (me[locked] == 0) {
    if (global[moving] == 1 && global[prevtype] == "inv") DropItemHere(me);
  } else if (me[locked] == 1) {
    ClearItemDrag();  // nothing lands on a locked item: the drag ends
  }
}

void ToggleLock(Me me) {
  if (!mouse_check_button_pressed(mb_left) || me[name] == "open") return;
  if (me[locked] == 1) {
    me[locked] = 0;
  } else if (me[locked] == 0) {
    me[locked] = 1;
  }
}

}  // namespace

GAME_EVENT(obj_islot, Step, 0) {
  const auto window = of(obj_inventory);
  me[visible] = window[tab] == 1 && WholeAbove0(window[visible]) ? 1 : 0;
  me[skin_suffix] = GuiSkinSuffix();
  PlaceOnInventoryGrid(me);
  if (me[delay] > 0) me[delay] -= 1;
  me[focus] = WholeAbove0(of(obj_stats)[dragging]) || WholeAbove0(of(obj_abilitymenu)[dragging]) ? 0 : 1;
  ChooseFrame(me);
  if (!me[visible] || !PointerOnSlot(me)) return;
  if (keyboard_check(kLockKey)) {
    ToggleLock(me);
    return;
  }
  Sell(me);
  RightClickAction(me);
  PickUpOnPress(me);
  Release(me);
}

GAME_EVENT(obj_islot, Other, 63) { AnswerStackSale(me); }

}  // namespace game
