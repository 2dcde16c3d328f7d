// The local player's abilities: the ability record on the client object
// (`player_abilities`, one entry per ability in the fixed order of the 22
// names: six single abilities, fifteen hybrids of two of them, and "bigh"),
// the level of each, the rules for raising them from ability items, and the
// requests that use, upgrade and boost them. The server keeps the truth; the
// record is its last word, changed at once by an upgrade.
#pragma once

#include "core/game_api.h"

namespace game {
// (): the login's abilities text (global `data_four`) into the record, then
// the 22 names into the client's `abilities_list`.
extern const Script init_abilities;
// (text): the abilities text ("entry;" per ability) into the record; entries
// past the text keep what they held.
extern const Script save_abilities;
// (name) -> the level: a single ability's number, a hybrid's two sides
// added; 0 for a name that is no ability.
extern const Script ability_level;
// (hybrid name, entry): the hybrid's entry replaced; other names do nothing.
extern const Script update_ability;
// (hybrid name, side 1 or 2) -> that side's value; 0 for any other name.
extern const Script hybrid_level;
// (ability item key) -> 1 when the item may be used now, else 0.
extern const Script ability_can_upgrade;
// (ability item key): the new level recorded and shown on the hotbar, and
// ABILITY_UPGRADE sent.
extern const Script ability_upgrade;
// (stat code "str", "vit", "agi", "int" or "drt"): ADD_STAT.
extern const Script add_stat;
// (hybrid name) -> 1 when both of its abilities stand at level 3.
extern const Script can_learn_hybrid;
// (hybrid name, side 0 left or 1 right): BOOST_HYBRID.
extern const Script boost_hybrid;
// (name): ABILITY_ACTIVATE, or one refusal line in the chat.
extern const Script ability_activate;
// (name) -> the frames left of the ability's cooldown; 0 for no ability.
extern const Script ability_cooldown;
}  // namespace game
