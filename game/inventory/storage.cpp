// Storage transfers. Storage is `iarray4` (the storage window's slots) with
// `iarray5` as its mirror in the inventory window; an item stacks onto the
// highest storage slot holding it, and back onto the lowest inventory slot.
#include "inventory/storage.h"

#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(storage, iarray, iarray2, iarray4, iarray5, equipped_hat, name, sprite, unique, count, ssi, ss5, sloc, sloci,
          unsi, iamt, iuni, iclass, iary, i, hislot);

namespace {

bool StorageOpen() { return Value(of(obj_client)[storage]).Bool(); }

void Empty(const Value& slot) {
  const auto s = of(slot);
  SetEach(s, {{name, "open"}, {sprite, ""}, {unique, ""}, {count, 0}});
}

// The highest storage slot number holding the key, or 0.
double Locate(const Value& key) {
  const Value tab = of(obj_inventory)[iarray4];
  const double length = tab.IsArray() ? array_length_1d(tab).Real() : 0;
  double found = 0;
  for (int32_t n = 1; n < length; ++n) {
    const Value s = inventory_slot(tab, n);
    if (!s.IsUndefined() && of(s)[sprite] == key) found = n;
  }
  return found;
}

void Say(const Value& text) { display_chat("", 5, text); }

}  // namespace

GAME_SCRIPT(storage_has) { return Locate(args[0]) > 0 ? 1 : 0; }

GAME_SCRIPT(storage_locate) { return Locate(args[0]); }

GAME_SCRIPT(store_item) {
  const Value source = args[0];
  if (!StorageOpen() || !is_instance(source)) return 0;
  const Value free = get_next_open_inventory_slot("sto");
  const auto from = of(source);
  const Value itemName = from[name];
  const Value key = from[sprite];
  const Value uniqueId = from[unique];
  const Value amount = real(from[count]);
  if (of(obj_player)[equipped_hat] == key) {
    Say("Cannot store a currently equipped hat.");
    return 0;
  }
  if (free == 0) {
    Say("Can't place any more items into storage.");
    return 0;
  }
  if (storage_has(key) == 1 && get_item_info(key, "stacks") == "1") {
    me[sloc] = storage_locate(key);
    me[sloci] = inventory_slot(of(obj_inventory)[iarray4], me[sloc]);
    of(me[sloci])[count] += amount;
  } else {
    me[ssi] = inventory_slot(of(obj_inventory)[iarray4], free);
    me[ss5] = inventory_slot(of(obj_inventory)[iarray5], free);
    for (const Value& target : {Value(me[ssi]), Value(me[ss5])}) {
      if (target.IsUndefined()) continue;
      const auto to = of(target);
      SetEach(to, {{name, itemName}, {sprite, key}, {unique, uniqueId}, {count, amount}});
    }
  }
  Empty(source);
  Say(join("", {"Stored a ", itemName}) + " x" + string(amount));
  return 0;
}

GAME_SCRIPT(unstore_item) {
  if (!StorageOpen() || !is_instance(args[0])) return 0;
  me[unsi] = args[0];
  const auto from = of(me[unsi]);
  const Value key = from[sprite];
  me[iamt] = from[count];
  me[iuni] = from[unique];
  me[iclass] = real(get_item_info(key, "class"));
  Value tab;
  switch (whole_int(me[iclass])) {
    // clang-format off
    case 1: tab = "i"; me[iary] = of(obj_inventory)[iarray]; break;
    case 2: tab = "con"; me[iary] = of(obj_inventory)[iarray2]; break;
    // clang-format on
    default: break;  // no tab: the no-space line below
  }
  const Value free = get_next_open_inventory_slot(tab);
  const Value retrieved = Value("Retrieved a ") + join("", {get_item_info(key, "name")});
  if (get_item_info(key, "stacks") == "1" && !tab.IsUndefined() && have_item(key) == 1) {
    for (me[i] = 1; me[i] < array_length_1d(me[iary]); me[i] += 1) {
      me[hislot] = inventory_slot(me[iary], me[i]);
      if (me[hislot].IsUndefined() || !(of(me[hislot])[sprite] == key)) continue;
      of(me[hislot])[count] += me[iamt];
      Say(retrieved + " x" + string(me[iamt]));
      Empty(me[unsi]);
      break;
    }
    return 0;
  }
  const Value target = inventory_slot(me[iary], free);
  if (tab.IsUndefined() || target.IsUndefined()) {
    Say("Cannot retrieve item from storage. No inventory space.");
    return 0;
  }
  const bool stacks = get_item_info(key, "stacks") == "1";
  const auto to = of(target);
  to[name] = get_item_info(key, "name");
  to[sprite] = key;
  to[count] = stacks ? Value(me[iamt]) : Value(1);
  to[unique] = me[iuni];
  Say(stacks ? retrieved + " x" + string(me[iamt]) : retrieved);
  Empty(me[unsi]);
  return 0;
}

}  // namespace game
