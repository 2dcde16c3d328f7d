// The local player's circle: its members by rank, its unlocked items, and
// the names a player may give a new circle.
#pragma once

#include "core/game_api.h"

namespace game {

// (): sorts the roster text last received (the global `data_twelve`,
// "name:rank;" per member) into the circle window's lists `royal`, `elite`
// and `trainee`, and takes the player's own rank from it.
extern const Script init_roster;
// (name) -> the name made of letters only: each space-separated word keeps
// its letters, the words joined by one space and trimmed.
extern const Script circlename_format;
// (key) -> 1 when the circle's unlocks name the key anywhere in them.
extern const Script has_circle_unlockable;
// (): the player has left its circle: every consumable slot holding one of
// the circle's unlocked items is emptied, and the state is saved.
extern const Script remove_circle_unlockables;

// The circle's members of all ranks: the sizes of the circle window's three
// lists (a list the window has not made counts none).
int CircleMembers();

}  // namespace game
