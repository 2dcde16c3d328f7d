// The monster table and the live monsters: a kind's row by its sprite key,
// a new monster's copies of its row, a monster or decoy by the server's id.
#pragma once

#include "core/game_api.h"

namespace game {
// (kind, field) -> the text in that field of the last row whose key is kind;
// the real 0 when no row has the key, before the table arrives, or for a
// field the table does not have.
extern const Script get_monster_info;
// (monster id) -> 0. Fills the monster's info_ copies from its `sprite`'s
// row; nothing when no such instance exists.
extern const Script set_monster_variables;
// (mid) -> the live monster whose `mid` is that text, or "--".
extern const Script get_monster_instance_from_mid;
// (kind, mid, x, y) -> 0. Creates a decoy of that kind at (x, y), set up from
// the kind's row, and enters it in the client's `decoys`.
extern const Script spawned_decoy;
// (mid) -> the decoy whose `mid` reads as the same text, or "--".
extern const Script get_decoy_instance_from_mid;
// () -> 1 while an elder spirit monster exists, else 0.
extern const Script elder_alive;
// The two forest-bird kinds: they drop their attack from the air, chase
// from the start and are placed where the server says after each action.
bool IsForestBird(const Value& kind);
}  // namespace game
