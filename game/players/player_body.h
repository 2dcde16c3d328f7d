// The layers of a player's body that both kinds of player draw: the
// trail-skin echoes behind it, the half transparency of a fresh hit, the
// Noark weapon over an attack, the glitch skin's coloured copies of the
// weapon, the body itself and the flash of a drunk potion.
#pragma once

#include "core/game_api.h"

namespace game {

// Two fading copies of the body behind a character that moves sideways, at
// the heights it had a few steps before, for the echo and lag trail skins.
void DrawTrailEchoes(Me me);

// `image_alpha`: half while the player shows a hit.
void SetHitAlpha(Me me);

// The player's sprite at its frame, as draw_self draws it; nothing without
// a sprite.
void DrawBody(Me me);

// While attacking with the Noark (`weapon` "spr_noark"), the weapon from its
// ten-times picture, shrunk onto the attack frame's place. With
// `weapon_skins`, the picture of the worn weapon skin where the game has
// one. The work surface lives only within the call.
void DrawNoarkOverlay(Me me, const Value& weapon, bool weapon_skins);

// While attacking with the glitch weapon skin: two displaced copies of the
// weapon's silhouette, in the glitch colours.
void DrawGlitchCopies(Me me, const Value& weapon);

// While a potion's flash runs: the body again as a flat silhouette in the
// potion's colour, fading with its timer. A potion of a kind without a
// colour flashes nothing. `image_alpha` is as before, `image_blend` -1.
void DrawPotionFlash(Me me);

}  // namespace game
