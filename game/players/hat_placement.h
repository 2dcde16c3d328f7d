// Where a player's worn hat sits this frame. Both player objects work it out
// at the start of their draw, before anything is drawn, from the tables of
// players/data/hat_anchor.h: the hat skin's suffix, the hat's base offsets, and the
// hat's point (`hatx`, `haty`), mirror factor `hsd` and angle `hta` for the
// current pose, emote, mount or attack frame.
#pragma once

#include "core/game_api.h"

namespace game {

// The local player (obj_player). With no hat worn, or while possessed, only
// the draw resets run: the hat stays at the feet and nothing is looked up.
void PlaceLocalHat(Me me);

// Whether a remote player is shown to the local player this frame: both
// are in the same cut-scene state (`in_cu`). Sets `drawthisperson`.
bool RemotePlayerShown(Me me);

// A remote player (obj_player_dummy). The placement runs whether or not a
// hat is worn; a possessed player or one without a hat gets no base offset.
void PlaceRemoteHat(Me me);

// The worn hat's corrections for frame `frame` (4 to 7) of the defeated pose,
// as the last placement set them: forwards (x) and downwards (y).
Value DefeatedCorrectionX(Me me, int frame);
Value DefeatedCorrectionY(Me me, int frame);

}  // namespace game
