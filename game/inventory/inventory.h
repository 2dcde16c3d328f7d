// The player's inventory: slot instances owned by the inventory window, one
// array per tab (element 0 is not a slot; slot n is element n), filled from
// the server's inventory texts, grown by rows of 8, and searched by the item
// rules. A slot is empty when its `name` is "open".
#pragma once

#include "core/game_api.h"

namespace game {
// (): fills the four tabs from the inventory texts of the login.
extern const Script init_inventory;
// (): one more row of 8 empty slots in the equipment, consumable and
// cosmetic tabs; tells the player.
extern const Script inventory_add_row;
// (tab code "i", "con", "cos" or "sto") -> the first empty slot number, or 0.
extern const Script get_next_open_inventory_slot;
// (tab code "i", "con" or "cos", key) -> the first slot instance holding the
// key, or 0.
extern const Script find_slot;
// (key) -> 1 when the equipment, consumable or cosmetic tab holds the key.
extern const Script have_item;
// (key) -> 1 when the player wears or wields the item.
extern const Script is_equipped;
// (key) -> 1 for the items that are never used up.
extern const Script is_perm;
// (key): one unit of the item out of its class's tab, the slot emptied with
// the last one.
extern const Script remove_item;

// The slot instance numbered `slot` (cut to a whole number) in `tab` (an
// array of slot instances), or undefined when the number names no slot of
// it: below 1, past the end, not a number, or an element that is no live
// instance.
Value inventory_slot(const Value& tab, const Value& slot);
}  // namespace game
