// The inventory model and its queries.
#include "inventory/inventory.h"

#include <cmath>

#include "chat/chat_log.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(iarray, iarray2, iarray3, iarray4, iarray5, inventory, consumables, cosmetics, inventory_columns, islots,
          data_two, data_five, data_six, data_thirteen, cslot, cuni, clok, name, sprite, count, unique, locked, slot,
          row, column, sold, i, ix, iy, islot, tot_slots, ispr, ires, inspr, equipped_weapon, equipped_hat,
          equipped_sit);

Value inventory_slot(const Value& tab, const Value& slot) {
  if (!tab.IsArray() || !slot.IsNumber()) return Value();
  // An index is cut to a whole number, as any array index is.
  const double number = std::trunc(slot.Real());
  if (!(number >= 1 && number < tab.Length())) return Value();
  const Value instance = tab.at(int32_t(number));
  return is_instance(instance) ? instance : Value();
}

namespace {

// The tab array a code names for the queries, or undefined.
Value TabArray(const Value& code, bool withStorage) {
  if (code == "i") return of(obj_inventory)[iarray];
  if (code == "con") return of(obj_inventory)[iarray2];
  if (code == "cos") return of(obj_inventory)[iarray3];
  if (withStorage && code == "sto") return of(obj_inventory)[iarray4];
  return Value();
}

// The number of slots every growing tab has, plus element 0.
double EquipmentLength() {
  const Value tab = of(obj_inventory)[iarray];
  return tab.IsArray() ? array_length_1d(tab).Real() : 0;
}

// One inventory text into a tab (and, for storage, its second view). Each
// entry is "key:count:slot:unique" (":locked" for equipment) ended by ";".
void FillTab(const Me& me, const Value& text, const Var& tabVar, const Var* secondView, bool withLock) {
  const Value entries = string_count(";", string(text));
  const Fields records(text, kSemicolon);
  for (Value n = 1; n <= entries; n += 1) {
    const Value entry = records(n);
    const Value key = get_word(entry, 1, kColon);
    const Value amount = get_word(entry, 2, kColon);
    me[cslot] = get_word(entry, 3, kColon);
    me[cuni] = get_word(entry, 4, kColon);
    if (withLock) me[clok] = get_word(entry, 5, kColon);
    const Value number = real_of(me[cslot]);
    for (const Var* view : {&tabVar, secondView}) {
      if (view == nullptr) continue;
      const Value target = inventory_slot(of(obj_inventory)[*view], number);
      if (target.IsUndefined()) {
        show_debug_message("Inventory entry " + string(n) + " of " + view->Name() + " names no slot (" +
                           string(me[cslot]) + "); skipped");
        continue;
      }
      const auto s = of(target);
      s[name] = get_item_info(key, "name");
      s[sprite] = key;
      s[count] = real_of(amount);
      s[unique] = me[cuni];
      if (withLock) s[locked] = real_of(me[clok]);
    }
  }
}

}  // namespace

GAME_SCRIPT(init_inventory) {
  FillTab(me, global[data_two], iarray, nullptr, true);
  FillTab(me, global[data_five], iarray2, nullptr, false);
  FillTab(me, global[data_six], iarray3, nullptr, false);
  FillTab(me, global[data_thirteen], iarray4, &iarray5, false);
  return 0;
}

GAME_SCRIPT(inventory_add_row) {
  // The tabs must hold whole rows of 8 slots, at least one row, all of one
  // length; anything else would make a part row or a row out of step.
  const Value slots = global[islots];
  const double n = EquipmentLength();
  const bool wholeRows = slots.IsNumber() && slots.Real() >= 8 && std::fmod(slots.Real(), 8) == 0 &&
                         n == slots.Real() + 1;
  const bool sameLength = wholeRows && array_length_1d(of(obj_inventory)[iarray2]).Real() == n &&
                          array_length_1d(of(obj_inventory)[iarray3]).Real() == n;
  const Value first = sameLength ? inventory_slot(of(obj_inventory)[iarray], Value(n - 8)) : Value();
  if (first.IsUndefined()) {
    show_debug_message("inventory_add_row: the tabs do not hold whole rows of 8 slots; no row added");
    return 0;
  }
  // Whole rows of 8 below the most leave room for one more row.
  if (!RoomForOneMore(slots, kMostInventorySlots, "inventory_add_row: no row added", "slots in each tab already"))
    return 0;
  const Value lx = of(first)[x];
  const Value ly = of(first)[y];
  const Value newRow = slots / 8;
  struct Tab {
    int32_t object;
    const Var& map;
    const Var& array;
  };
  const Tab tabs[] = {
      {obj_islot, inventory, iarray}, {obj_islot2, consumables, iarray2}, {obj_islot3, cosmetics, iarray3}};
  for (const Tab& tab : tabs) {
    for (me[i] = 0; me[i] < 8; me[i] += 1) {
      me[ix] = lx + me[i] * 40;
      me[iy] = ly;
      me[islot] = instance_create(me[ix], me[iy], tab.object);
      ds_map_add(of(obj_inventory)[tab.map], me[islot], me[islot]);
      const auto s = of(me[islot]);
      s[slot] = n + me[i];
      SetEach(s, {{name, "open"}, {sprite, ""}, {count, 0}, {unique, ""}, {row, newRow}});
      s[column] = me[i];
      s[sold] = 0;
      s[locked] = 0;
      of(obj_inventory)[tab.array][int32_t(n) + me[i].Int()] = me[islot];
    }
  }
  of(obj_inventory)[inventory_columns] += 1;
  global[islots] += 8;
  display_chat("", 0, "Successfully added 1 inventory row.");
  return 0;
}

GAME_SCRIPT(get_next_open_inventory_slot) {
  me[tot_slots] = EquipmentLength();
  const Value tab = TabArray(args[0], true);
  for (Value n = 1; n < me[tot_slots]; n += 1) {
    const Value s = inventory_slot(tab, n);
    if (!s.IsUndefined() && of(s)[name] == "open") return n;
  }
  return 0;
}

GAME_SCRIPT(find_slot) {
  const Value tab = TabArray(args[0], false);
  const Value key = args[1];
  for (Value n = 1; n < EquipmentLength(); n += 1) {
    const Value s = inventory_slot(tab, n);
    if (!s.IsUndefined() && of(s)[sprite] == key) return s;
  }
  return 0;
}

// Each tab's search stops at its own first match; all three run, and `i`
// and `inspr` are left where the cosmetic search stopped.
GAME_SCRIPT(have_item) {
  me[ispr] = args[0];
  me[ires] = 0;
  for (const Var* tabVar : {&iarray, &iarray2, &iarray3}) {
    const Value tab = of(obj_inventory)[*tabVar];
    for (me[i] = 1; me[i] < EquipmentLength(); me[i] += 1) {
      const Value s = inventory_slot(tab, me[i]);
      if (s.IsUndefined()) continue;
      me[inspr] = s;
      if (me[ispr] == of(s)[sprite]) {
        me[ires] = 1;
        break;
      }
    }
  }
  return me[ires];
}

GAME_SCRIPT(is_equipped) {
  const Value key = args[0];
  const auto player = of(obj_player);
  if (key == player[equipped_weapon]) return 1;
  if (key == player[equipped_hat]) return 1;
  if (key == player[equipped_sit]) return 1;
  return 0;
}

// Clear balloons, warp crystals and the game masters' warp last for ever.
GAME_SCRIPT(is_perm) {
  const Value key = string(args[0]);
  if (string_count("_balloon", key) > 0 && string_count("_clear", key) > 0) return 1;
  if (string_count("warp", key) > 0 && string_count("_cc", key) > 0) return 1;
  if (key == "spr_warp_gm") return 1;
  return 0;
}

// The server took one unit of an item; the local tab follows.
GAME_SCRIPT(remove_item) {
  const Value key = args[0];
  Value tab = 0;
  switch (whole_int(real(get_item_info(key, "class")))) {
    case 1: tab = "i"; break;
    case 2: tab = "con"; break;
    case 3: tab = "cos"; break;
    default: break;
  }
  if (tab == 0) return 0;
  const Value found = find_slot(tab, key);
  if (!is_instance(found)) return 0;
  const auto s = of(found);
  if (Value(s[count]).IsNumber() && s[count] == 1) {
    SetEach(s, {{name, "open"}, {sprite, ""}, {unique, ""}, {count, 0}, {locked, 0}});
  } else {
    s[count] = real(s[count]) - 1;
  }
  return 0;
}

}  // namespace game
