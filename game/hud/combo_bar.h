// The combo bar's rules: five slot instances of obj_cslot held in
// `obj_combo.carray` (cells 1 to 5), each a move (a weapon item) fired by
// its key (`obj_client.combo_key1` .. `combo_key5`). "Punch" and "Kick" are
// the bare-hand defaults and count as open; a bar not yet loaded is "open".
#pragma once

#include "core/game_api.h"

namespace game {
// (): the login's combo-bar text (global `data_cbar`, five item keys joined
// by ":") into the slots, and its settings text (`cbar_more`: five keys, the
// bar's x and y) into the keys and the bar's place.
extern const Script init_cbar;
// (slot 1 to 5, key): the slot's key, when the key is one character;
// otherwise "Invalid key." in the chat.
extern const Script set_combo_key;
// () -> the slots holding a move other than the defaults.
extern const Script combo_slots_used;
// () -> the first slot holding a default move, or 0.
extern const Script get_next_open_combo_slot;
// (move's item key) -> the move's cooldown in frames: its first attack's,
// a tenth longer for every move on the bar, scaled by the player's `pot_cd`.
extern const Script combo_cd_mod;
// (slot, item key, 1 put on or 0 taken off): SEND_COMBO_EQUIP.
extern const Script send_combo_equip;
// (): does nothing.
extern const Script combo_check;
}  // namespace game
