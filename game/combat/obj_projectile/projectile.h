// A projectile: one shot in flight, the client's picture of it. Its parts,
// each in the file of its events: the particle sets it owns
// (particles.cpp, made by its create event and freed by its destroy event),
// its flight (flight.cpp: begin and end step), its per-kind life and the
// owner's effects (effects.cpp: step) and its drawing (draw.cpp).
#pragma once

#include <cstdint>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The variables and looks of the particle sets below, made by the game's
// start-up once the players' effect catalogue is built.
void BuildParticleSets();

// Makes the projectile's eight particle systems, eight emitters and eleven
// types, each held in its variable, and rolls the flare's colours.
void MakeParticleSets(Me me);
// Frees them all; a snowball bursts into its puffs between the flare's set
// and the others.
void FreeParticleSets(Me me);

// The kinds whose flight or life differ (its `type`; kOther for any other
// text), read once where an event asks more than once.
enum class ShotKind : uint8_t {
  // clang-format off
  kOther, kArrow, kCannon, kShipcannon, kShipcannonFlat, kFirework, kPie, kSnowball, kNoark, kGravityglitch,
  kStone, kForestbirdpoo, kSeed, kSpiritforce,
  // clang-format on
};
ShotKind KindOf(Me me);

// The instance that fired it (its `owner`), or noone: a kind name (the
// castle guards' shots) or the empty text names none.
Value Shooter(Me me);

}  // namespace game
