// The hotbar's contents: ten slot instances of obj_hslot held in
// `obj_hotbar.iarray` (cells 1 to 10; cell 0 holds no slot), filled from the
// server's hotbar text ("sprite:count:slot;" per entry), added to from the
// ability menu and fired by the digit keys.
#pragma once

#include "core/game_api.h"

namespace game {
// (): the login's hotbar text (global `data_three`) into the slots.
extern const Script init_hotbar;
// (text): a hotbar text into the slots; slots it does not name keep theirs.
extern const Script save_hotbar;
// ("i") -> the first open slot's number, or 0 (also for any other kind).
extern const Script get_next_open_hotbar_slot;
// (ability item key): the ability into the first open slot, when there is
// one; the slot instance is kept in the caller's `hslotab`.
extern const Script ability_hadd;
// (slot 1 to 10): fires the slot's ability when the player may use it now.
extern const Script hotbar_activate;
}  // namespace game
