// The hotbar's scripts. A slot is open while its `name` is "open"; nothing
// here empties one.
#include "hud/hotbar.h"

#include "abilities/abilities.h"
#include "inventory/inventory.h"
#include "items/item_table.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(data_three, iarray, hslotab, name, sprite, count, level, type, possessed, inair, attacking, ability_start,
          hspd);

namespace {

constexpr double kHotbarSlots = 10;

Value HotbarSlot(const Value& number) { return inventory_slot(of(obj_hotbar)[iarray], number); }

// Each entry names its slot; a slot that is no number from 1 to 10 names
// none of the ten, and the entry is left out. A later entry for the same
// slot wins. The hotbar's table of slots is read once: no slot's fields
// hold it.
void ApplyHotbarText(const Value& text) {
  const Fields entries(text, kSemicolon);
  const double n = entries.delimiters();
  const Value slots = of(obj_hotbar)[iarray];
  for (int i = 1; i <= n; ++i) {
    const Fields entry(entries, i, kColon);
    const Value number = entry.RealOf(3);
    const Value slot = number >= 1 && number < kHotbarSlots + 1 ? inventory_slot(slots, number) : Value();
    if (slot.IsUndefined()) {
      show_debug_message("Hotbar entry " + string(entries(i)) + " names no slot from 1 to 10; left out");
      continue;
    }
    const Value key = entry(1);
    const auto s = of_found(slot);
    s[name] = ItemTable::Lookup(key, ItemTable::kName);  // get_item_info(key, "name")
    s[sprite] = key;
    s[count] = entry.RealOf(2);
  }
}

}  // namespace

GAME_SCRIPT(init_hotbar) {
  ApplyHotbarText(global[data_three]);
  return 0;
}

GAME_SCRIPT(save_hotbar) {
  ApplyHotbarText(args[0]);
  return 0;
}

GAME_SCRIPT(get_next_open_hotbar_slot) {
  if (args[0] != "i") return 0;
  const Value slots = of(obj_hotbar)[iarray];
  if (!slots.IsArray()) return 0;
  const int n = array_length_1d(slots).Int();
  for (int i = 1; i < n; ++i) {
    const Value slot = inventory_slot(slots, i);
    if (!slot.IsUndefined() && of(slot)[name] == "open") return i;
  }
  return 0;
}

GAME_SCRIPT(ability_hadd) {
  const Value key = args[0];
  const Value open = get_next_open_hotbar_slot("i");
  if (!(open > 0 && open <= kHotbarSlots)) return 0;
  me[hslotab] = HotbarSlot(open);
  const auto slot = of(me[hslotab].get());
  slot[name] = get_item_info(key, "name");
  slot[sprite] = get_item_info(key, "sprite");
  slot[count] = 0;
  slot[level] = real(get_word(key, 4, kUnderscore));
  slot[type] = get_word(key, 3, kUnderscore);
  return 0;
}

GAME_SCRIPT(hotbar_activate) {
  const Value slot = HotbarSlot(args[0]);
  if (slot.IsUndefined()) return 0;
  const auto s = of(slot);
  const Value ability = get_word(s[sprite], 3, kUnderscore);
  const auto player = of(obj_player);
  if (s[name] == "open" || player[possessed]) return 0;
  if (get_word(s[sprite], 2, kUnderscore) != "ability" || !(ability_level(ability) > 0)) return 0;
  const Value cooldown = ability_cooldown(ability);
  if (!(cooldown.IsNumber() && cooldown == 0)) return 0;
  if (player[inair] || player[attacking] || player[ability_start]) return 0;
  const Value sideways = player[hspd];
  if (!(sideways.IsNumber() && sideways == 0)) return 0;
  ability_activate(ability);
  return 0;
}

}  // namespace game
