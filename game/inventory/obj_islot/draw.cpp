// The equipment slot's GUI draw: the cell and its item with the marks of
// the moment (sell mode, the combo bar's wait, the fusion choice, the
// lock), then the hover highlight and the tool tip.
#include "inventory/item_slots.h"
#include "inventory/obj_islot/islot.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(name, sprite, locked, fusecol1, fusecol2, doshade, wf_mywep, shopping, weapon_equip_timer, equipped_hat,
          hatfusing, weaponfusing, hat_one, hat_two, weapon_1, slot_1, slot_2, slot_3);

namespace {

void DrawHalf(Me me) {
  draw_set_alpha(0.5);
  DrawItem(me);
  draw_set_alpha(1);
}

void DrawForSale(Me me) {
  const Value item = asset_get_index(string(me[sprite]));
  if (real(get_item_info(me[sprite], "sells")) > 0) {
    if (me[locked] == 1) {
      DrawSpriteFaded(item, me[x] + 20, me[y] + 20, 0.4);
    } else if (me[locked] == 0) {
      DrawItem(me, 19);  // a sellable item stands out one pixel up and left
    }
  } else {
    DrawSpriteFaded(item, me[x] + 20, me[y] + 20, 0.4);
  }
}

void FusionOutline(Me me) {
  draw_rectangle_colour(me[x] + 1, me[y] + 1, me[x] + 38, me[y] + 38, me[fusecol1], me[fusecol1], me[fusecol2],
                        me[fusecol2], true);
}

// The fusion marks: the outline on what may be chosen, half alpha on the
// rest.
void DrawForFusion(Me me) {
  const auto client = of(obj_client);
  const auto hats = of(obj_hatfuse);
  const auto weapons = of(obj_weaponfuse);
  const Value key = me[sprite];
  const Value worn = of(obj_player)[equipped_hat];
  const bool hatChoice = client[hatfusing] && real(get_item_info(key, "fuses")) == 1 && key != hats[hat_one] &&
                         key != hats[hat_two] && key != worn && get_item_info(key, "type") == "Hat";
  if (hatChoice) {
    if (hats[hat_one] == "" || hats[hat_two] == "") FusionOutline(me);
  } else if (client[weaponfusing] && get_word(weapons[weapon_1], 2, kUnderscore) == me[wf_mywep]) {
    FusionOutline(me);
  }
  me[doshade] = 0;
  if (client[hatfusing] && real(get_item_info(key, "fuses")) == 0) me[doshade] = 1;
  if (client[hatfusing] && get_item_info(key, "type") != "Hat") me[doshade] = 1;
  if (key == hats[hat_one] || key == hats[hat_two]) me[doshade] = 1;
  if (hats[hat_one] != "" && hats[hat_two] != "") me[doshade] = 1;
  if ((hats[hat_one] == worn || hats[hat_two] == worn) && string_length(worn) > 0) me[doshade] = 1;
  if (client[weaponfusing]) {
    me[wf_mywep] = get_word(key, 2, kUnderscore);
    if (get_item_info(key, "fuses") == "0" && get_item_info(join("", {"spr_", me[wf_mywep]}), "fuses") == "0") {
      me[doshade] = 1;
    }
    if (get_item_info(key, "type") != "Weapon") me[doshade] = 1;
    if (me[id] == weapons[slot_1] || me[id] == weapons[slot_2] || me[id] == weapons[slot_3]) me[doshade] = 1;
    if (weapons[weapon_1] != 0 && get_word(weapons[weapon_1], 2, kUnderscore) != me[wf_mywep]) me[doshade] = 1;
  }
  if (me[doshade]) {
    DrawHalf(me);
  } else {
    DrawItem(me);
  }
}

}  // namespace

GAME_EVENT(obj_islot, Draw, 64) {
  DrawSlotFrame(me);
  if (me[name] != "open") {
    const auto player = of(obj_player);
    if (player[shopping]) {
      DrawForSale(me);
    } else if (player[weapon_equip_timer] > 0 && get_item_info(me[sprite], "type") == "Weapon") {
      DrawHalf(me);
    } else {
      DrawForFusion(me);
    }
    if (me[locked] == 1) draw_sprite(spr_locked, 0, me[x] + 20, me[y] + 20);
    draw_set_colour(0);
  }
  DrawSlotHover(me);
}

}  // namespace game
