// Item pick-up. Gold and credits go into the purse silently; the six potions
// onto the potion dial, with a chat line; everything else into the first
// open slot of its class's tab (or onto the stack already held, for items
// that stack), with a chat line and a report to the server. The local change
// comes first, then the chat line, then the report.
#include "items/pickup.h"

#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "items/item_kinds.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(iamt, ifr, iuni, iclass, iary, i, hislot, ps, buff, gold, credits, slot, slota, iarray, iarray2, iarray3,
          name, sprite, count, unique, weapon_equip_timer, equiptimer);

namespace {

// "Obtained a <name>", with " x<amount>" where the amount counts.
Value ObtainedLine(const Value& key, const Value& amount, bool withAmount) {
  const Value itemName = get_item_info(key, "name");
  Value line = Value("Obtained a ") + (itemName.IsString() ? itemName : Value(""));
  if (withAmount) line = line + " x" + string(amount);
  return line;
}

// Fills an empty slot with the drop.
void FillSlot(const Value& target, const Value& key, const Value& amount, const Value& uniqueId) {
  const auto s = of(target);
  s[name] = get_item_info(key, "name");
  s[sprite] = key;
  s[count] = amount;
  s[unique] = uniqueId;
}

}  // namespace

GAME_SCRIPT(pick_up_item) {
  const Value key = args[0];
  me[iamt] = args[1];
  me[ifr] = args[2];
  me[iuni] = args[3];
  me[iclass] = real(get_item_info(key, "class"));
  Value tab;
  switch (whole_int(me[iclass])) {
    // clang-format off
    case 1: tab = "i"; me[iary] = of(obj_inventory)[iarray]; break;
    case 2: tab = "con"; me[iary] = of(obj_inventory)[iarray2]; break;
    case 3: tab = "cos"; me[iary] = of(obj_inventory)[iarray3]; break;
    case 4: tab = "pot"; me[iary] = of(obj_potions)[slot]; break;
    // clang-format on
    default: break;
  }
  if (key == "spr_gold") {
    of(obj_player)[gold] += me[iamt];
    return 0;
  }
  if (key == "spr_credit") {
    of(obj_player)[credits] += me[iamt];
    return 0;
  }
  if (tab == "pot") {
    // A class-4 item off the dial has nowhere to go.
    const int dial = get_potion_slot(key).Int();
    if (dial < 0) {
      show_debug_message("pick_up_item: " + string(key) + " is of the potion class but not on the dial; ignored");
      return 0;
    }
    me[ps] = dial;
    of(obj_potions)[slota][dial] += real(me[iamt]);
    display_chat("", 5, ObtainedLine(key, me[iamt], true));
    return 0;
  }
  const Value open = get_next_open_inventory_slot(tab);
  if (get_item_info(key, "stacks") == "1") {
    if (have_item(key)) {
      // Onto the first stack of the item in its own tab; a stack held in
      // another tab takes nothing.
      for (me[i] = 1; me[i] < array_length_1d(me[iary]); me[i] += 1) {
        me[hislot] = inventory_slot(me[iary], me[i]);
        if (me[hislot].IsUndefined() || !(of(me[hislot])[sprite] == key)) continue;
        of(me[hislot])[count] += me[iamt];
        display_chat("", 5, ObtainedLine(key, me[iamt], true));
        pickup_to_server(key, me[ifr], me[iuni], me[iamt]);
        return 0;
      }
      return 0;
    }
    const Value target = inventory_slot(me[iary], open);
    if (target.IsUndefined()) return 0;
    FillSlot(target, key, me[iamt], me[iuni]);
    display_chat("", 5, ObtainedLine(key, me[iamt], true));
    pickup_to_server(key, me[ifr], me[iuni], me[iamt]);
    return 0;
  }
  // One item to a slot, whatever the amount; the report keeps the amount.
  const Value target = inventory_slot(me[iary], open);
  if (target.IsUndefined()) return 0;
  FillSlot(target, key, 1, me[iuni]);
  display_chat("", 5, ObtainedLine(key, me[iamt], false));
  pickup_to_server(key, me[ifr], me[iuni], me[iamt]);
  of(obj_player)[weapon_equip_timer] = global[equiptimer];
  return 0;
}

GAME_SCRIPT(pickup_to_server) {
  Outgoing message(to_server::PICKUP_TO_SERVER);
  me[buff] = message.buffer();
  message.str(args[0]).str(args[1]).str(args[2]).u32(args[3]);
  message.send();
  return 0;
}

}  // namespace game
