// The two kinds of player that wear cosmetics: the local player (obj_player)
// and the remote players (obj_player_dummy). Each cosmetic effect is one
// routine for both; where the two differ, the routine asks which it runs on.
#pragma once

#include "core/game_api.h"

namespace game {

enum class Wearer { kLocalPlayer, kRemotePlayer };

// A remote player far from the local one (`__dit_hide`, worked out at the
// start of its step) shows no effect; the local player always does.
bool ShownToPlayer(Me me, Wearer wearer);

// The variable holding the weapon a player swings, by its base sprite name:
// the local player's `cweps`, a remote player's `weapons`.
const Var& WeaponOf(Wearer wearer);

}  // namespace game
