// A combo slot: one of the five cells of the combo bar, holding a move (a
// weapon item), the bare-hand default ("Punch" on slots 1 to 4, "Kick" on
// slot 5) or "open" before the bar is loaded. It rides on the bar, counts
// its move's cooldown down, and gives a weapon back to the first open
// equipment slot on a right click, telling the server.
#include "hud/combo_bar.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(slot, name, sprite, cooldown, unique, key, toinv, toinvi, count, locked, iarray, shopping, mounted, possessed,
          weapon_equip_timer, storage, weaponfusing, equiptimer, combo_key1, combo_key2, combo_key3, combo_key4,
          combo_key5, connected, gui_display, fpshelper);

namespace {

bool HoldsWeapon(Me me) { return me[name] != "open" && me[name] != "Punch" && me[name] != "Kick"; }

// The weapon goes back into the inventory, and the slot to its default.
void TakeOff(Me me) {
  me[toinv] = get_next_open_inventory_slot("i");
  me[toinvi] = inventory_slot(of(obj_inventory)[iarray], me[toinv]);
  if (me[toinvi].IsUndefined()) return;
  const auto cell = of(me[toinvi].get());
  cell[name] = get_item_info(me[sprite], "name");
  cell[sprite] = me[sprite];
  cell[count] = 1;
  cell[unique] = me[unique];
  cell[locked] = 0;
  send_combo_equip(me[slot], me[sprite], 0);
  const bool kick = !(me[slot] < 5);
  me[name] = kick ? "Kick" : "Punch";
  me[sprite] = kick ? "spr_kick" : "spr_punch";
  me[cooldown] = 0;
  me[unique] = "";
  of(obj_player)[weapon_equip_timer] = global[equiptimer];
}

void RightClick(Me me) {
  const auto player = of(obj_player);
  const auto client = of(obj_client);
  const Value wait = player[weapon_equip_timer];
  if (!mouse_check_button_pressed(mb_right) || player[shopping] || keyboard_check(vk_shift) ||
      !(wait.IsNumber() && wait == 0) || client[storage] || client[weaponfusing])
    return;
  if (HoldsWeapon(me) && !player[mounted] && !player[possessed] && get_next_open_inventory_slot("i") > 0) {
    TakeOff(me);
  }
}

}  // namespace

GAME_EVENT(obj_cslot, Step, 0) {
  const auto bar = of(obj_combo);
  me[depth] = bar[depth] - 1;
  me[x] = bar[x] + me[slot] * 45 + 5;
  me[y] = bar[y] + 5;
  static const Var* const kKeys[] = {&combo_key1, &combo_key2, &combo_key3, &combo_key4, &combo_key5};
  const double n = whole(me[slot]);
  if (n >= 1 && n <= 5) me[key] = of(obj_client)[*kKeys[int(n) - 1]];
  if (me[cooldown] > 0) me[cooldown] -= 1;
  if (PointerOnSlot(me)) RightClick(me);
}

GAME_EVENT(obj_cslot, Draw, 64) {
  if (!all_whole({global[connected], global[gui_display]})) return;
  const bool cooling = me[cooldown] > 0;
  if (HoldsWeapon(me)) {
    const Value icon = asset_get_index(string(me[sprite]));
    if (cooling && whole(global[fpshelper]) > 0) {
      DrawSpriteFaded(icon, me[x] + 20, me[y] + 20, 0.25);
    } else {
      DrawSpriteIfAny(icon, 0, me[x] + 20, me[y] + 20);
    }
  }
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  draw_text(me[x] + 29, me[y] + 25, string(me[key]));
  if (!cooling || global[fpshelper]) return;
  // A move whose full cooldown is nothing has no ring to fill.
  const Value full = combo_cd_mod(me[sprite]);
  if (!(full > 0)) return;
  draw_donut(me[x] + 21, me[y] + 21, me[cooldown], full, 0, 15, 1, 4, 90);
  draw_donut(me[x] + 20, me[y] + 20, me[cooldown], full, 255, 15, 1, 4, 90);
}

}  // namespace game
