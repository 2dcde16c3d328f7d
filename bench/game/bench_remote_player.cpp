// A remote player's life: its creation (base state, ability visual, sound
// emitter, balloon fixture, six surfaces and every effect group: 74 particle
// systems, 153 types with their looks, 94 emitters) and its destruction,
// through the whole client on the game's own container.
//
// The reference, in the same run: the same particle systems, types (with
// the same parameter calls, from the same table) and emitters made and freed
// by the runner's particle functions in plain C++, with no instance, no
// variables and no builtin calls. The ratio is what the game's units pay for
// the instance, its ~600 variables, the builtin bridge and the rest of the
// remote player's resources.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "effects/data/player_effects.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "world_room.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

void BM_RemotePlayer_CreateAndDestroy(benchmark::State& state) {
  GivePhysicsToTheRoom();
  const int32_t object = Object_Find("obj_player_dummy");
  for (auto _ : state) {
    CInstance* player = Instance_Find(Instance_Create(400, 300, object));
    Command_DestroyInstance(player);
    Room_Current()->RemoveMarkedInstances();
  }
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------
// The reference: the particle objects alone, by the runner's functions

void BM_RemotePlayer_ParticlesInPlainCpp(benchmark::State& state) {
  std::vector<int32_t> systems, types;
  for (auto _ : state) {
    size_t row = 0;
    for (const game::EffectGroup& group : game::kPlayerEffectGroups) {
      if (group.local_only) break;  // the last: no remote player is given it
      const size_t first = systems.size();
      for (const game::GroupSystem& system : group.systems) {
        if (system.system == nullptr) continue;
        systems.push_back(ParticleSystem_Create());
        if (system.depth == game::kInFront) ParticleSystem_SetDepth(systems.back(), float(game::kInFrontDepth));
      }
      for (int i = 0; i < group.type_count; ++i, ++row) {
        types.push_back(ParticleType_Create());
        ApplyLookInPlainCpp(types.back(), game::kPlayerParticleLooks[row]);
      }
      for (const game::GroupEmitter& emitter : group.emitters)
        if (emitter.emitter != nullptr) ParticleEmitter_Create(systems[first + size_t(emitter.system)]);
    }
    for (const int32_t system : systems) ParticleSystem_Destroy(system);
    for (const int32_t type : types) ParticleType_Destroy(type);
    systems.clear();
    types.clear();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RemotePlayer_CreateAndDestroy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePlayer_ParticlesInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
