// The equipment slot's right click: in normal play it equips weapons, hats,
// rings and earrings, uses consumables and opens lootboxes; with storage
// open it stores the item; with a fusion window open it offers the item for
// fusion. The slot acts at once and never waits for the server.
#include "abilities/abilities.h"
#include "balloons/balloons.h"
#include "fireworks/fireworks.h"
#include "hud/combo_bar.h"
#include "inventory/equip_requests.h"
#include "inventory/inventory.h"
#include "inventory/item_requests.h"
#include "inventory/item_slots.h"
#include "inventory/lootboxes.h"
#include "inventory/obj_islot/islot.h"
#include "inventory/storage.h"
#include "items/items.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/world_requests.h"

namespace game {

GAME_VARS(delay, moving, name, sprite, count, unique, locked, itype, citem, shopping, mounted, possessed, attacking,
          storage, hatfusing, weaponfusing, combat, equipped_weapon, equipped_hat, equipped_ring1, equipped_ring2,
          equipped_earring1, equipped_earring2, level, hat_one, hat_two, hat_one_str, hat_one_vit, hat_one_agi,
          hat_one_int, hat_one_def, hat_one_traits, hat_two_str, hat_two_vit, hat_two_agi, hat_two_int, hat_two_def,
          hat_two_traits, weapon_1, weapon_2, weapon_3, slot_1, slot_2, slot_3, wf_canfuse, wf_mywep, wf_wep1, wf_wep2,
          weapon_equip_timer, equiptimer, carray, cooldown, ncs, ncsi, balloon_used);

namespace {

Value Kind(Me me) { return get_word(me[sprite], 2, kUnderscore); }
Value Parameter(Me me) { return get_word(me[sprite], 3, kUnderscore); }

// ---------------------------------------------------------------------------
// Equipment

// Combo combat: the weapon leaves the inventory for the first combo slot
// holding a default move, and the next such move waits `equiptimer` steps.
void PutOnComboBar(Me me) {
  const auto player = of(obj_player);
  if (!(player[weapon_equip_timer] == 0) || !(me[locked] == 0)) return;
  me[ncs] = get_next_open_combo_slot();
  if (!(me[ncs] > 0)) return;
  me[ncsi] = inventory_slot(of(obj_combo)[carray], me[ncs]);
  if (me[ncsi].IsUndefined()) return;
  const auto move = of(me[ncsi].get());
  move[name] = get_item_info(me[sprite], "name");
  move[sprite] = me[sprite];
  move[cooldown] = get_cooldown_time(me[sprite], "1");
  move[unique] = me[unique];
  send_combo_equip(me[ncs], me[sprite], 1);
  EmptySlot(me[id]);
  me[locked] = 0;
  player[weapon_equip_timer] = global[equiptimer];
}

// Classic combat: the weapon goes into the hand, or back out of it. The slot
// keeps the weapon either way.
void WieldWeapon(Me me) {
  const auto player = of(obj_player);
  if (of(obj_client)[combat] == "combo") return PutOnComboBar(me);
  if (of(obj_client)[combat] != "classic") return;
  if (me[sprite] != player[equipped_weapon]) {
    player[equipped_weapon] = me[sprite];
    player_equip(me[sprite], 1);
  } else {
    player[equipped_weapon] = "spr_punch";
    player_equip(me[sprite], 0);
  }
}

void WearHat(Me me) {
  const auto player = of(obj_player);
  if (me[sprite] != player[equipped_hat]) {
    player[equipped_hat] = me[sprite];
    player_equip(me[sprite], 1);
  } else {
    player[equipped_hat] = "";
    player_equip(me[sprite], 0);
  }
}

// Rings and earrings move out of the slot into a free place on the player;
// with both places taken the item swaps with the first.
void PutOn(Me me, const Var& first, const Var& second) {
  const auto player = of(obj_player);
  if (player[first] == "") {
    player[first] = me[sprite];
    EmptySlot(me[id]);
  } else if (player[second] == "") {
    player[second] = me[sprite];
    EmptySlot(me[id]);
  } else {
    me[citem] = player[first];
    player[first] = me[sprite];
    me[name] = get_item_info(me[citem], "name");
    me[sprite] = me[citem];
    me[count] = 1;
    me[unique] = "";
  }
}

// ---------------------------------------------------------------------------
// Consumables and lootboxes

void UseConsumable(Me me) {
  const auto player = of(obj_player);
  const Value kind = Kind(me);
  if (kind == "stokenm") use_stoken(me[sprite]);
  if (kind == "stoken") use_stoken_tier(me[sprite]);
  if (kind == "statreset") use_statreset(me[unique]);
  const bool tokenAbove = kind == "ltoken" && player[level] < real(Parameter(me));
  if (tokenAbove) use_leveltoken(Parameter(me));
  if (kind == "warp") use_warp(Parameter(me));
  if (kind == "firework") use_firework(me[name], player[x], player[y]);
  if (kind == "balloon" && can_use_balloon(player[id]).Bool()) {
    use_balloon(me[name], player[id]);
    me[balloon_used] = 1;
  }
  if (kind == "ltoken") {
    if (tokenAbove) TakeOneOff(me);
  } else if (me[itype] == "Consumable") {
    // A balloon is taken only once one was handed to the player from here.
    if (kind != "balloon") {
      TakeOneOff(me);
    } else if (whole(me[balloon_used]) > 0) {
      TakeOneOff(me);
      me[balloon_used] = 0;
    }
  }
}

void OpenLootbox(Me me) {
  if (!(get_next_open_inventory_slot("i") > 0)) return;
  open_lootbox(me[name]);
  me[count] -= 1;
  if (me[count] == 0) EmptySlot(me[id]);
}

// ---------------------------------------------------------------------------
// Fusion choices

void ChooseHat(Me me) {
  const auto fuse = of(obj_hatfuse);
  const Value key = me[sprite];
  if (!(me[itype] == "Hat" && real(get_item_info(key, "fuses")) == 1 && get_item_info(key, "type") == "Hat")) return;
  if (key == fuse[hat_one] || key == fuse[hat_two] || key == of(obj_player)[equipped_hat]) return;
  struct Place {
    const Var& hat;
    const Var* stats[6];
  };
  const Place places[] = {
      {hat_one, {&hat_one_str, &hat_one_vit, &hat_one_agi, &hat_one_int, &hat_one_def, &hat_one_traits}},
      {hat_two, {&hat_two_str, &hat_two_vit, &hat_two_agi, &hat_two_int, &hat_two_def, &hat_two_traits}}};
  static const char* const kFields[] = {"str", "vit", "agi", "int", "def", "traits"};
  for (const Place& place : places) {
    if (fuse[place.hat] != "") continue;
    fuse[place.hat] = key;
    for (int i = 0; i < 6; ++i) fuse[*place.stats[i]] = get_item_info(key, kFields[i]);
    return;
  }
}

void ChooseWeapon(Me me) {
  if (me[itype] != "Weapon") return;
  const auto fuse = of(obj_weaponfuse);
  me[wf_canfuse] = 0;
  me[wf_mywep] = get_word(me[sprite], 2, kUnderscore);
  if (get_item_info(me[sprite], "fuses") == "1" || get_item_info(join("", {"spr_", me[wf_mywep]}), "fuses") == "1") {
    me[wf_canfuse] = 1;
  }
  if (string_count("_", me[sprite]) > 1) me[wf_canfuse] = 1;  // a variant such as "spr_rapier_mighty"
  me[wf_wep1] = fuse[weapon_1] == 0 ? Value("no") : get_word(fuse[weapon_1], 2, kUnderscore);
  me[wf_wep2] = fuse[weapon_2] == 0 ? Value("no") : get_word(fuse[weapon_2], 2, kUnderscore);
  if (me[wf_mywep] == "candycane") me[wf_canfuse] = 0;
  if (!all_whole({me[wf_canfuse]})) return;
  if (me[id] == fuse[slot_1] || me[id] == fuse[slot_2] || me[id] == fuse[slot_3]) return;
  if (fuse[weapon_1] == 0) {
    fuse[weapon_1] = me[sprite];
    fuse[slot_1] = me[id];
  } else if (me[wf_wep1] == me[wf_mywep] && fuse[weapon_2] == 0) {
    fuse[weapon_2] = me[sprite];
    fuse[slot_2] = me[id];
  } else if (me[wf_wep1] == me[wf_mywep] && me[wf_wep2] == me[wf_mywep] && fuse[weapon_3] == 0) {
    fuse[weapon_3] = me[sprite];
    fuse[slot_3] = me[id];
  }
}

// ---------------------------------------------------------------------------
// The action

void NormalPlay(Me me) {
  const Value type = me[itype];
  if (type == "Weapon" && !of(obj_player)[attacking]) {
    WieldWeapon(me);
  } else if (type == "Hat") {
    WearHat(me);
  } else if (type == "Ring") {
    PutOn(me, equipped_ring1, equipped_ring2);
  } else if (type == "Earring") {
    PutOn(me, equipped_earring1, equipped_earring2);
  } else if (type == "Consumable" || type == "Cosmetic" || type == "GM Consumable") {
    UseConsumable(me);
  }
  if (type == "Ability" && ability_can_upgrade(me[sprite]).Bool()) {
    ability_upgrade(me[sprite]);
    EmptySlot(me[id]);
  }
  if (type == "Weapon" || type == "Armor" || type == "Ring" || type == "Earring" || type == "Hat") {
    send_new_equipped();
  }
  if (type == "Lootbox") OpenLootbox(me);
}

}  // namespace

void RightClickAction(Me me) {
  if (!mouse_check_button_pressed(mb_right) || of(obj_player)[shopping] || keyboard_check(vk_shift) || me[delay] != 0) {
    return;
  }
  if (global[moving]) ClearItemDrag();
  const auto player = of(obj_player);
  if (!(me[name] == "open" || player[mounted] || player[possessed])) {
    me[itype] = get_item_info(me[sprite], "type");
    const auto client = of(obj_client);
    if (client[storage]) {
      if (!me[locked]) store_item(me[id]);
    } else if (client[hatfusing]) {
      ChooseHat(me);
    } else if (client[weaponfusing]) {
      ChooseWeapon(me);
    } else {
      NormalPlay(me);
    }
  }
  me[delay] = 20;
}

}  // namespace game
