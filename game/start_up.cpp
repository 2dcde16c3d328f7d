// The game's start-up: every catalogue, table and particle set the game
// builds from its data, in the order they need each other. It runs once,
// before the game's names are bound (what it builds declares the variables
// its tables name), so before the container loads and the first room starts.
#include "start_up.h"

#include "combat/obj_projectile/projectile.h"
#include "effects/effect_groups.h"
#include "fireworks/firework_types.h"
#include "monsters/obj_monster/effects.h"
#include "players/obj_player/player.h"
#include "players/obj_player_dummy/remote_player.h"
#include "systems/game_code.h"

namespace game {
namespace {

void StartGame() {
  // The particle looks and effect groups of the players and the monsters.
  BuildPlayerEffects();
  monster::BuildEffectCatalogue();
  // The fireworks' types, a rocket's own and the shared ones.
  BuildFireworkTypes();
  // A projectile's particle sets, which take looks from the players' catalogue.
  BuildParticleSets();
  // The players' start values.
  BuildLocalPlayerStart();
  BuildRemotePlayerStart();
}

const StartUp kStartUp{StartGame};

}  // namespace
}  // namespace game
