// Emotes: the server's emotes table (global `emotes`, one row of seven
// texts per emote: id, sprite, name, desc, loop, tier, speed, found by the
// sprite, the emote key), the emote window's 48 slots (`obj_emotes.earray`,
// cells 1 to 48; an empty slot's `name` is the empty text), learning an
// emote from its item (the key followed by "_icon") and playing one.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {
// (): the table rebuilt from the global `emote_info` ("7 fields;" per
// emote); rows past the text are cleared to -1.
extern const Script save_emotes;
// (emote key, field name) -> the field of the last row for the key, as
// stored; "--" when no row holds the key.
extern const Script get_emote_info;
// (): the window's slots filled from its own `emotes` text ("key:fav;" per
// owned emote), slot i from record i, up to the 48 slots.
extern const Script populate_my_emotes;
// (emote item key) -> 1 when no slot holds its emote, else 0.
extern const Script can_learn_emote;
// (emote item key): LEARN_EMOTE, and the emote into the first empty slot.
extern const Script learn_emote;
// (emote key): the local player plays it; DO_EMOTE.
extern const Script do_emote;

// A player's animation has ended: an emote that does not loop ends with it
// (the player stands idle again); a looping one plays on.
void EndEmoteWithItsAnimation(Me me);
}  // namespace game
