// Twenty remote players swinging the Vesk Illusion with the Torched weapon
// skin, through the whole client on the game's own container: each step of
// each player runs its step event, whose petal trail places the emitter's
// line on the blade for the frame shown and lays the streak down with 90
// updates of the trail's system (about 230 live particles each). Items are
// player steps: the time per item is one player's step.
//
// The reference, in the same run: the same trail made and advanced by the
// runner's particle functions in plain C++ (a system, the trail's type with
// the same look, its emitter streaming 5, the same line and direction a
// frame, 90 updates), with no instance, no variables and no builtin calls.
// The ratio is what the rest of the remote player's step and the game's
// units cost over the particle work itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "core/value.h"
#include "effects/data/player_effects.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "weapons/data/weapon_keyframes.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world_room.h"

namespace {

constexpr int kPlayers = 20;
constexpr int kFrames = 17;  // the Vesk Illusion's attack

void Put(CInstance* instance, const char* name, RValue value) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

RValue Text(const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  return value;
}

const game::WeaponTrail& VeskIllusion() {
  for (const game::WeaponTrail& trail : game::kWeaponTrails)
    if (trail.weapon == "spr_veskillusion") return trail;
  return game::kWeaponTrails[0];
}

void BM_WeaponParticles_TwentyRemoteSwings(benchmark::State& state) {
  GivePhysicsToTheRoom();
  // Every remote player is shown, however far from the local player.
  CInstanceIterator clients;
  clients.Begin(Object_Find("obj_client"), nullptr, nullptr, false);
  if (clients.Current() == nullptr) return state.SkipWithError("no client");
  Put(clients.Current(), "status", RValue_MakeReal(95));
  RValue on = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &on);
  std::vector<CInstance*> players;
  for (int i = 0; i < kPlayers; ++i) {
    CInstance* player = Instance_Find(Instance_Create(float(100 * i), 500, Object_Find("obj_player_dummy")));
    Put(player, "attacking", RValue_MakeReal(1));
    Put(player, "equipped_weaponskin", Text("spr_weaponskin_iticipf_icon"));
    Put(player, "weapons", Text("spr_veskillusion"));
    Put(player, "direction", RValue_MakeReal(i % 2 == 0 ? 0 : 180));
    Put(player, "sprite_index", RValue_MakeReal(Sprite_Find("spr_veskillusion_attack")));
    Put(player, "image_speed", RValue_MakeReal(0));
    players.push_back(player);
  }
  // The first step sets the streams the later ones emit by.
  for (CInstance* player : players) Instance_PerformEvent(player, player, EVENT_STEP, STEP_NORMAL);
  int frame = 0;
  for (auto _ : state) {
    for (CInstance* player : players) {
      Put(player, "image_index", RValue_MakeReal(frame));
      Instance_PerformEvent(player, player, EVENT_STEP, STEP_NORMAL);
    }
    frame = (frame + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  RValue system = RValue_MakeUndefined();
  Variable_GetOnInstance(players[0], Code_Variable_Find("iticipf_weapon_sys"), ARRAY_INDEX_NONE, &system);
  if (ParticleSystem_CountParticles(int32_t(system.real)) == 0) state.SkipWithError("no trail was laid");
  for (CInstance* player : players) Command_DestroyInstance(player);
  Room_Current()->RemoveMarkedInstances();
}

// ---------------------------------------------------------------------------
// The reference: the trail alone, by the runner's functions

void BM_WeaponParticles_TrailsInPlainCpp(benchmark::State& state) {
  const game::ParticleLook* look = game::FindParticleLook("iticipf_weapon_part");
  const game::WeaponTrail& trail = VeskIllusion();
  struct Trail {
    int32_t system, type, emitter;
    int side;
  };
  std::vector<Trail> trails;
  for (int i = 0; i < kPlayers; ++i) {
    Trail t{ParticleSystem_Create(), ParticleType_Create(), 0, i % 2 == 0 ? 1 : -1};
    ApplyLookInPlainCpp(t.type, *look);
    ParticleType_SetColour2(t.type, 4235519, 255);
    ParticleType_SetLife(t.type, trail.life_min, trail.life_max);
    ParticleType_SetSize(t.type, float(trail.size), float(trail.size), 0, 0);
    t.emitter = ParticleEmitter_Create(t.system);
    ParticleEmitter_SetStream(t.system, t.emitter, t.type, trail.stream);
    trails.push_back(t);
  }
  int frame = 0;
  for (auto _ : state) {
    const game::TrailKeyframe& key = trail.frames[size_t(frame)];
    for (const Trail& t : trails) {
      const float x = float(100 * (&t - trails.data())), y = 500;
      const int d = t.side == 1 ? key.d : ((180 - key.d) % 360 + 360) % 360;
      ParticleType_SetDirection(t.type, float(d), float(d), 0, 0);
      ParticleEmitter_SetRegion(t.system, t.emitter, x + float(key.xmin * t.side), x + float(key.xmax * t.side),
                                y + key.ymin, y + key.ymax, 3, 1);
      for (int u = 0; u < trail.updates; ++u) ParticleSystem_Update(t.system);
    }
    frame = (frame + 1) % kFrames;
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  for (const Trail& t : trails) {
    ParticleSystem_Destroy(t.system);
    ParticleType_Destroy(t.type);
  }
}

BENCHMARK(BM_WeaponParticles_TwentyRemoteSwings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeaponParticles_TrailsInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
