// What the local and the remote players' frames share: the sideways step
// against terrain and walls, the knock-back, the gravity of the fall, the
// big-hand ability's picture and the streak behind a dash.
#pragma once

#include "core/game_api.h"
#include "world/motion.h"

namespace game {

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
