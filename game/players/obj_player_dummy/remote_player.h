// The remote player's parts that live in files of their own, called by its
// step in the frame's order.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The variables of the start-value tables (players/data/remote_player_start.h),
// made by the game's start-up.
void BuildRemotePlayerStart();

// The missile of a ranged weapon, made by this copy of the player at the
// frame of the attack at which the weapon lets go, once an attack
// (launch.cpp).
void LaunchProjectile(Me me);

}  // namespace game
