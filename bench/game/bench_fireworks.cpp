// A hundred firework rockets bursting at once: each rocket made (its own
// system, two emitters and 84 particle types with their looks), its step
// run with the burst height passed (a "Random" pattern 3: 228 particles
// into the shared system, then its destruction frees its system, emitters
// and types), then one update of the shared system and the removal of the
// destroyed rockets. One iteration is one such step of the room.
//
// The reference, in the same run: the same systems, emitters, types (the
// same parameter calls, from the same tables) and bursts made and freed by
// the runner's particle functions in plain C++, and the same update. The
// ratio is what the game's units pay for the instances, their variables
// and the builtin bridge.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "fireworks/data/firework_looks.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

constexpr int kRockets = 100;

int32_t SharedSystem() {
  RValue value = RValue_MakeUndefined();
  Variable_GetGlobal(Code_Variable_Find("partsys_fireworks"), ARRAY_INDEX_NONE, &value);
  const int32_t system = int32_t(value.real);
  RValue_Destruct(&value);
  return system;
}

void SetNumber(CInstance* instance, int32_t variable, double number) {
  RValue value = RValue_MakeReal(number);
  Variable_SetOnInstance(instance, variable, ARRAY_INDEX_NONE, &value);
}

void SetText(CInstance* instance, int32_t variable, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  Variable_SetOnInstance(instance, variable, ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

void BM_Fireworks_HundredRocketsBurst(benchmark::State& state) {
  const int32_t object = Object_Find("obj_firework");
  const int32_t fw = Code_Variable_Find("fw"), burstHeight = Code_Variable_Find("explode_alt");
  const int32_t shared = SharedSystem();
  std::vector<CInstance*> rockets;
  for (auto _ : state) {
    for (int k = 0; k < kRockets; ++k) {
      CInstance* rocket = Instance_Find(Instance_Create(400 + k, 5000, object));
      SetText(rocket, fw, "Firework: Type 3 Random");
      SetNumber(rocket, burstHeight, 5001);  // bursts in its first step
      rockets.push_back(rocket);
    }
    for (CInstance* rocket : rockets) Instance_PerformEvent(rocket, rocket, EVENT_STEP, STEP_NORMAL);
    ParticleSystem_Update(shared);
    Room_Current()->RemoveMarkedInstances();
    rockets.clear();
    state.PauseTiming();
    ParticleSystem_ClearParticles(shared);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRockets);
}

// ---------------------------------------------------------------------------
// The reference: the particle objects alone, by the runner's functions

int32_t NewType(const game::ParticleLook& look) {
  const int32_t type = ParticleType_Create();
  ApplyLookInPlainCpp(type, look);
  return type;
}

void BM_Fireworks_HundredRocketsInPlainCpp(benchmark::State& state) {
  const int32_t shared = SharedSystem();
  std::vector<int32_t> types;
  for (auto _ : state) {
    for (int k = 0; k < kRockets; ++k) {
      const int32_t sharedEmitter = ParticleEmitter_Create(shared);
      const int32_t own = ParticleSystem_Create();
      const int32_t ownEmitter = ParticleEmitter_Create(own);
      for (const game::ParticleLook& look : game::kFireworkEffectLooks) types.push_back(NewType(look));
      for (const game::FireworkFamily& family : game::kFireworkFamilies) {
        const int colours = family.colouring == game::FireworkColouring::kWhite ? 1 : 5;
        for (int c = 0; c < colours; ++c) types.push_back(NewType(family.look));
      }
      ParticleEmitter_SetRegion(shared, sharedEmitter, 399.f + float(k), 401.f + float(k), 4999.f, 5001.f, 1, 1);
      ParticleEmitter_Burst(shared, sharedEmitter, types[1], 25);
      ParticleEmitter_Burst(shared, sharedEmitter, types[0], 3);
      ParticleEmitter_Burst(shared, sharedEmitter, types[13 + 10], 200);
      ParticleEmitter_Destroy(shared, sharedEmitter);
      for (const int32_t type : types) ParticleType_Destroy(type);
      types.clear();
      ParticleEmitter_Destroy(own, ownEmitter);
      ParticleSystem_Destroy(own);
    }
    ParticleSystem_Update(shared);
    state.PauseTiming();
    ParticleSystem_ClearParticles(shared);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRockets);
}

BENCHMARK(BM_Fireworks_HundredRocketsBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fireworks_HundredRocketsInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
