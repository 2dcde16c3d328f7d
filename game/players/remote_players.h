// The players that server messages name, and the looks that several of
// those messages give them. A message names the local player (`obj_player`)
// when the name is its character; otherwise a remote player
// (`obj_player_dummy`), found through the client's map `clients` (the name
// exactly as the server registered it) or by get_instance_from_character
// (letter case ignored; "--" for nobody).
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

enum class LetterCase { Exact, Ignored };

// Whether `name` is the local player's character; false without a local
// player.
bool NamesLocalPlayer(const Value& name, LetterCase letterCase);

// Whether the local player stands in the world. A message about it that
// comes while none does is dropped: false, with one debug line naming the
// message.
bool LocalPlayerHere(const char* message);

// The player `name` names: `obj_player` (its object) for the local
// character, else the remote player get_instance_from_character finds,
// whose answer is kept in the client variable `found`; undefined for
// nobody here.
Value NamedPlayer(Me me, const Value& name, LetterCase letterCase, const Var& found);
// The same for a message that leaves the local player be: undefined for it.
Value OtherPlayer(Me me, const Value& name, LetterCase letterCase, const Var& found);

// The remote player that `clients` holds under `name`, or undefined when
// the map has no such key or its instance is gone.
Value MappedRemotePlayer(Me me, const Value& name);

// A replay level as the server sends it (a u32), clamped to one a player
// can reach: its Roman numerals repeat "M" for every thousand, and a level
// in the billions would make a text of megabytes for every message.
Value ReplayLevel(const Value& received);

// A hat on a player: `hat`, and `fused_hat_style`, the fourth "_"-field of
// a fused hat's name ("spr_fused_hr_santa": "santa"), else the empty text.
void WearHat(const Value& player, const Value& hat);

}  // namespace game
