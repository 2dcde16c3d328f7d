// The particles and images of the cosmetics a player carries, for the local
// player and the remote players alike: the bursts and images of the hit
// skins, the sparkles of rare mounts and possessions, the hat skins and the
// headphones' notes, the confetti cannon, the trail skins, the seats and two
// emotes. Each runs as one section of a player's step, on the particle
// handles its create event made (effects/data/player_effects.h), and keeps its few
// counters in the player's variables.
//
// Where the two kinds of player differ, the routine says so: a remote
// player far away (`__dit_hide`) shows nothing and keeps most hits for
// when it is near again, it names its hat and seat otherwise (`hat`, `sit`
// for the local player's `equipped_hat`, `equipped_sit`), it shows its rare
// possession only with particles on, and it has no pi trail and no goal
// report for the bligrider.
#pragma once

#include "core/game_api.h"
#include "players/wearer.h"

namespace game {

// The effects below that run together, in the step's order: the hit
// skins, the mounts and the hat, the confetti cannon, the trail, the seat
// and the emotes.
void CarriedEffects(Me me, Wearer wearer);

// Plays each hit skin whose flag the server's hit set (check_hitskin), in
// the wearer's order, and lowers the flag; a hit waits while `hite` is
// still 0, and some wait for particles or for the player to be shown.
void HitSkinEffects(Me me, Wearer wearer);

// The rare sparkles (a rare possession, the rare bligrider), the broken
// broom's smoke, the anniversary hat's sparkle and the hat skins' flames,
// smoke and fumes at the hat point of the last draw. The local player also
// reports the bligrider's long-flight goal here.
void MountAndHatEffects(Me me, Wearer wearer);

// A music note from the headphones every 19 steps, behind the head.
void HeadphoneNotes(Me me, Wearer wearer);

// The confetti cannon's one volley per emote, at frame 4 of its animation.
void ConfettiCannonShot(Me me, Wearer wearer);

// The equipped trail skin's particles (or images) while the player moves
// on foot.
void TrailSkinEffects(Me me, Wearer wearer);

// The seat's particles while the player sits.
void SitEffects(Me me, Wearer wearer);

// The make-fire emote's two fires, and the rain-again emote's cloud and
// rain.
void EmoteEffects(Me me, Wearer wearer);

// While no emote plays, the next rain-again emote builds its cloud again.
void RainCloudRearm(Me me);

}  // namespace game
