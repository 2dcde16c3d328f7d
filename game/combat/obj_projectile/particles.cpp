#include <memory>
#include <vector>

#include "combat/data/projectile_particles.h"
#include "combat/obj_projectile/projectile.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "start_up.h"
#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(type, candle_c1, candle_c2);

namespace {

constexpr int kSnowballPuffs = 20;

bool RoomForSnowballPuff() {
  return RoomForInstance(obj_snowball_poof, kMostSnowballPuffs, "Snowball puff not shown", "snowball puffs show");
}

// The variables the sets name, with the looks of their types, made by the
// game's start-up (a variable has to exist before the container loads to
// receive its id; the looks come from the players' catalogue, built first).
struct SetVariables {
  std::unique_ptr<Var> system, emitter;
  std::unique_ptr<Var> types[2];
  const ParticleLook* looks[2] = {};
};

const ParticleLook* LookOf(std::string_view type) {
  for (const ParticleLook& look : kProjectileLooks) {
    if (type == look.type) return &look;
  }
  return FindParticleLook(type);
}

std::vector<SetVariables> MadeSets() {
  std::vector<SetVariables> made;
  for (const ProjectileParticleSet& set : kProjectileParticleSets) {
    SetVariables& v = made.emplace_back();
    v.system = std::make_unique<Var>(set.system);
    v.emitter = std::make_unique<Var>(set.emitter);
    for (int k = 0; k < 2 && set.types[k].type != nullptr; ++k) {
      v.types[k] = std::make_unique<Var>(set.types[k].type);
      v.looks[k] = LookOf(set.types[k].look);
    }
  }
  return made;
}

constinit BuiltAtStartUp<std::vector<SetVariables>> the_sets("projectile's particle sets");

void MakeSet(Me me, const ProjectileParticleSet& set, const SetVariables& v) {
  me[*v.system] = part_system_create();
  if (set.in_front) part_system_depth(me[*v.system], kInFrontDepth);
  for (int k = 0; k < 2 && v.types[k] != nullptr; ++k) {
    me[*v.types[k]] = part_type_create();
    if (v.looks[k] != nullptr) ApplyParticleLook(me[*v.types[k]], *v.looks[k]);
  }
  // A link names the set's other type, which exists by now.
  for (int k = 0; k < 2 && v.types[k] != nullptr; ++k) {
    if (v.looks[k] != nullptr) LinkParticleType(me, me[*v.types[k]], *v.looks[k]);
  }
  me[*v.emitter] = part_emitter_create(me[*v.system]);
}

void FreeSet(Me me, const SetVariables& v) {
  for (int k = 0; k < 2 && v.types[k] != nullptr; ++k) part_type_destroy(me[*v.types[k]]);
  part_emitter_destroy(me[*v.system], me[*v.emitter]);
  part_system_destroy(me[*v.system]);
}

}  // namespace

void BuildParticleSets() { the_sets.Build(MadeSets()); }

void MakeParticleSets(Me me) {
  const auto& sets = *the_sets;
  MakeSet(me, kProjectileParticleSets[0], sets[0]);
  const FlareColours& flare = kFlareColours[irandom_range(1, 5).Int() - 1];
  me[candle_c1] = flare.middle;
  me[candle_c2] = flare.end;
  for (size_t k = 1; k < sets.size(); ++k) MakeSet(me, kProjectileParticleSets[k], sets[k]);
}

void FreeParticleSets(Me me) {
  const auto& sets = *the_sets;
  FreeSet(me, sets[0]);
  if (me[type] == "snowball") {
    for (int k = 0; k < kSnowballPuffs && RoomForSnowballPuff(); ++k) instance_create(me[x], me[y], obj_snowball_poof);
  }
  for (size_t k = 1; k < sets.size(); ++k) FreeSet(me, sets[k]);
}

}  // namespace game
