// The item table's scripts (the table itself: items/item_table.h): the
// lookup by key and field name, the two loaders that fill it from an item
// document with each item's traits and, for weapons, four ranks derived as
// it loads.
#pragma once

#include "core/game_api.h"

namespace game {
// (key, field name) -> that field of the last row whose key matches, or the
// real 0 when none does. An unknown field name selects "name".
extern const Script get_item_info;
// (): fills `items` from the item document the game carries; `itot` of the
// caller holds the item count.
extern const Script save_items_to_array_json_hardcoded;
// (): fills `items` from the decoded map held in obj_client's `ii_js_map`,
// then destroys that map.
extern const Script save_items_to_array_json;
// (): ranks 1 to 5 of every weapon's power, energy, cooldown and attack
// speed, in the table's rank columns.
extern const Script set_weapon_ranks;
// (key) -> the item's trait rows, or the real 0.
extern const Script set_item_traits;
// A trait row's columns.
enum TraitColumn : int32_t { kTraitTier, kTraitName };
}  // namespace game
