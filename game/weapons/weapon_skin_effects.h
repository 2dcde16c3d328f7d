// The weapon-skin effects that end both players' draw events, over all
// else the player drew: the particle skins' swoosh (particles seen through
// the swing's slash arc), the pattern skins' swoosh, the stencil skins (a
// moving picture seen through the weapon's silhouette), then the bolt of a
// bolted hit and the electric arcs of the electric weapon effect and of the
// stencil-glitch skin. A remote player shows them in every form it is drawn
// in, possessed and hidden ones too.
//
// The two kinds of player differ where the game's players do: a remote
// player names its weapon `weapons` (the local one `cweps`), shows no
// swoosh particles while hidden by distance (`__dit_hide`), keeps its
// stencil state in `dummy_stencil_*` variables, resizes its stencil
// surfaces, knows two stencil pictures fewer, and places its arcs from its
// own position (the local player's from the first `obj_player`).
#pragma once

#include "core/game_api.h"
#include "weapons/weapon_particles.h"

namespace game {

void DrawWeaponSkinEffects(Me me, Wearer wearer);

}  // namespace game
