// The collection book: 84 collection slots in 22 sections, and the
// player's collection string (character k "1" when slot k is found). Every
// lookup answers a miss with the real -1.
#pragma once

#include "core/game_api.h"

namespace game {
// (slot) -> the section (1 to 22) holding it; -1 for none (5.5 lies in none).
extern const Script get_collection_section;
// (section, cut to a whole number) -> its first slot, its number of slots,
// or its name; -1 outside 1 to 22.
extern const Script get_collection_start;
extern const Script get_collection_span;
extern const Script get_collection_name_from_section;
// (slot) -> the name of the section holding it; -1 for none.
extern const Script get_collection_name;
// (slot) -> 1 found, 0 not, from the player's 84-character string; -1 for
// slot -1 or a string of another length.
extern const Script has_collection_item;
// (): the collection window's table rebuilt: row r the name of section
// r + 1, then in column c the name of its c-th slot while it is not found.
extern const Script update_collection;
// (entry key, section key) -> the collectible's slot, or -1.
extern const Script get_collection_slot;
// (slot, cut to a whole number) -> its name, or -1 outside 1 to 84.
extern const Script get_collection_slot_name;
// (entry key, section key) -> the collectible's name, or -1.
extern const Script get_collection_slot_name2;
}  // namespace game
