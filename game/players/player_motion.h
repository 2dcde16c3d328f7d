// What the local and the remote players' frames share: the sideways step
// against terrain and walls, the knock-back, the gravity of the fall and the
// fall itself, the count of a staged move, the big-hand ability's picture and
// the streak behind a dash.
#pragma once

#include "core/game_api.h"
#include "players/wearer.h"
#include "world/movers.h"

namespace game {

// How one kind of player comes out of its fall: landing on solid ground or
// the top of a ledge, and a staged fall (`gg_stage` 2) stopped on solid
// ground (its stage is over by then).
struct FallLanding {
  void (*land)(Me me);
  void (*stop_staged_fall)(Me me);
};

// The frame's fall: a pixel a pass, |vspd| passes fixed at the start (at most
// kMostPixelPasses), and a landing still lets the remaining passes land
// again. Down, it lands on solid ground (obj_step_on) or on the top of a
// ledge, through which a staged fall sinks; up, a ceiling stops it, with a
// sailor splash. The local player's dash holds it in place, and its moves
// end its splash (a held dash still ends it on the way down).
void Fall(Me me, Wearer wearer, const FallLanding& landing);

// A staged move: stage 1 counts `gg_timer` down to 0, then stage 2 counts up.
void CountStagedMove(Me me);

// Solid terrain blocks a sideways step always, a wall only on the ground
// (`inair` not set).
bool BlockedSideways(Me me, const Value& to_x);

// The knock-back by `kxamt`, in `u` passes: each free pass moves by what is
// left of the amount (3 moves 3 + 2 + 1); `kd` takes its sign.
void KnockBackSteps(Me me);

// The frame's gravity (`grav_mod`) and its fall-speed limit (`grav_maxmod`)
// from the game's gravity setting and `egrav`. Soaked (`dot_mnv` "j", not
// possessed) the player falls heavier and further and runs at the soaked
// speed (`realbspeed` × `soaked_value`, in the run's direction): true then.
bool SetFallGravity(Me me);

// While `abilitytype` is "bigh" its picture turns through frames 0 to 71,
// one a step once `bigh_timer` has run out.
void TurnBigHandFrame(Me me);

// One particle of the dash's streak (the Zoomin trail's), from a strip over
// the feet, blowing away behind the player; a facing other than 1 or -1
// keeps the direction it had.
void DashStreak(Me me);

}  // namespace game
