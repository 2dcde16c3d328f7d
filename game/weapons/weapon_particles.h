// The particles that follow a swinging weapon, for the local player and the
// remote players alike: the starry-onyx skin's star sparks, the petal
// skins' trail along the blade, and the bursts at the weapon's attack
// points (a fused weapon's sparkle, the equipped weapon effect). Each runs
// as one section of a player's step, on the particle handles its create
// event made.
//
// The two kinds of player differ in a few places, named where they do: a
// remote player shows nothing while hidden by distance (`__dit_hide`), it
// names its weapon otherwise (`weapons` and `weapon` for the local player's
// `cweps` and `cwep`), it has no Grounded skin branch, and its point bursts
// light one point fewer.
#pragma once

#include "core/game_api.h"
#include "players/wearer.h"

namespace game {

// While attacking with the starry-onyx skin: a star at the weapon's strike
// frame, once or twice a swing (`v_stop1`, `v_stop2`).
void StarryOnyxSparks(Me me, Wearer wearer);

// The petal weapon-skin family ("weaponskin_iticip"): each attacking step
// colours the trail by skin, places it on the blade by the weapon's
// keyframes and lays the streak down; the first step after the attack
// stops the streams and lets the particles run out.
void PetalWeaponSkin(Me me, Wearer wearer);

// On each new frame of an attack, with a chance of one half, bursts at a
// random choice of the frame's attack points: a fused weapon's trait
// sparkle, then the equipped weapon effect.
void WeaponPointEffects(Me me, Wearer wearer);

}  // namespace game
