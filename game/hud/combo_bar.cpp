// The combo bar's scripts. The slots themselves count their cooldowns down
// and give moves back to the inventory (obj_cslot).
#include "hud/combo_bar.h"

#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "items/items.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(data_cbar, cbar_more, carray, name, sprite, cooldown, unique, pot_cd, combo_key1, combo_key2, combo_key3,
          combo_key4, combo_key5);

namespace {

constexpr int kSlots = 5;

// A restored move waits this long before it can fire.
constexpr double kRestoredCooldown = 60;

bool IsDefaultOrOpen(const Value& move) { return move == "open" || move == "Punch" || move == "Kick"; }

// The bar's slot instances, cells 1 to the end, in order.
template <typename Visit>
void ForEachComboSlot(Visit visit) {
  const Value bar = of(obj_combo)[carray];
  if (!bar.IsArray()) return;
  const int n = array_length_1d(bar).Int();
  for (int i = 1; i < n; ++i) {
    const Value slot = inventory_slot(bar, i);
    if (!slot.IsUndefined() && visit(i, of(slot))) return;
  }
}

}  // namespace

GAME_SCRIPT(init_cbar) {
  const Fields moves(global[data_cbar], kColon);
  const Fields settings(global[cbar_more], kColon);
  GAME_WITH(obj_combo) {
    me[x] = real(settings(6));
    me[y] = real(settings(7));
  }
  const Value bar = of(obj_combo)[carray];
  for (int c = 1; c <= kSlots; ++c) {
    const Value slot = inventory_slot(bar, c);
    if (!slot.IsUndefined()) {
      const auto s = of(slot);
      s[name] = get_item_info(moves(c), "name");
      s[sprite] = moves(c);
      s[cooldown] = kRestoredCooldown;
      s[unique] = "";
    }
    set_combo_key(c, settings(c));
  }
  return 0;
}

GAME_SCRIPT(set_combo_key) {
  const Value key = args[1];
  if (!(string_length(key) == 1)) {
    display_chat("", 3, "Invalid key.");
    return 0;
  }
  static const Var* const kKeys[] = {&combo_key1, &combo_key2, &combo_key3, &combo_key4, &combo_key5};
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (args[0] == slot) of(obj_client)[*kKeys[slot - 1]] = key;
  }
  return 0;
}

GAME_SCRIPT(combo_slots_used) {
  int used = 0;
  ForEachComboSlot([&](int, auto slot) {
    if (!IsDefaultOrOpen(slot[name])) ++used;
    return false;
  });
  return used;
}

GAME_SCRIPT(get_next_open_combo_slot) {
  int open = 0;
  ForEachComboSlot([&](int i, auto slot) {
    const Value move = slot[name];
    if (move == "Punch" || move == "Kick") open = i;
    return open != 0;
  });
  return open;
}

GAME_SCRIPT(combo_cd_mod) {
  const Value base = get_cooldown_time(args[0], "1");
  const Value used = combo_slots_used();
  const Value extra = floor(base * (used * 0.1));
  return floor((extra + base) * (real(of(obj_player)[pot_cd]) / 100));
}

GAME_SCRIPT(send_combo_equip) {
  Outgoing(to_server::SEND_COMBO_EQUIP).u8(args[0]).str(args[1]).u8(args[2]).send();
  return 0;
}

GAME_SCRIPT(combo_check) { return 0; }

}  // namespace game
