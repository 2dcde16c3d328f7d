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

#include "core/callable.h"
#include "data/player_effects.h"
#include "particles/particles.h"
#include "world/builtins_instance.h"
#include "world/commands.h"
#include "world/instance.h"
#include "world/object.h"
#include "world/room.h"

namespace {

// The remote player's balloon fixture needs a room with physics.
void GivePhysicsToTheRoom() {
  int32_t create = CALLABLE_NONE;
  Callable_Resolve("physics_world_create", &create);
  RValue scale = RValue_MakeReal(0.1), result = RValue_MakeUndefined();
  RValue* args[] = {&scale};
  Callable_Call(nullptr, nullptr, result, 1, create, args);
  RValue_Destruct(&result);
}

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

void Look(int32_t type, const game::ParticleLook& look) {
  using game::ColourMode;
  const auto& d = look.look;
  if (d.kind == game::LookKind::kShape) ParticleType_SetShape(type, d.index);
  if (d.kind == game::LookKind::kSprite) ParticleType_SetSprite(type, d.index, d.animate, d.stretch, d.random);
  auto f = [](const game::ParticleArgs& a, int i) { return float(a.values[i]); };
  if (look.size.count) ParticleType_SetSize(type, f(look.size, 0), f(look.size, 1), f(look.size, 2), f(look.size, 3));
  if (look.scale.count) ParticleType_SetScale(type, f(look.scale, 0), f(look.scale, 1));
  const double* c = look.colour.colours;
  if (look.colour.mode == ColourMode::kOne) ParticleType_SetColour1(type, int32_t(c[0]));
  if (look.colour.mode == ColourMode::kTwo) ParticleType_SetColour2(type, int32_t(c[0]), int32_t(c[1]));
  if (look.colour.mode == ColourMode::kThree)
    ParticleType_SetColour3(type, int32_t(c[0]), int32_t(c[1]), int32_t(c[2]));
  if (look.colour.mode == ColourMode::kMix) ParticleType_SetColourMix(type, int32_t(c[0]), int32_t(c[1]));
  if (look.alpha.count == 1) ParticleType_SetAlpha1(type, f(look.alpha, 0));
  if (look.alpha.count == 2) ParticleType_SetAlpha2(type, f(look.alpha, 0), f(look.alpha, 1));
  if (look.alpha.count == 3) ParticleType_SetAlpha3(type, f(look.alpha, 0), f(look.alpha, 1), f(look.alpha, 2));
  if (look.speed.count)
    ParticleType_SetSpeed(type, f(look.speed, 0), f(look.speed, 1), f(look.speed, 2), f(look.speed, 3));
  if (look.direction.count)
    ParticleType_SetDirection(type, f(look.direction, 0), f(look.direction, 1), f(look.direction, 2),
                              f(look.direction, 3));
  if (look.gravity.count) ParticleType_SetGravity(type, f(look.gravity, 0), f(look.gravity, 1));
  if (look.orientation.count)
    ParticleType_SetOrientation(type, f(look.orientation, 0), f(look.orientation, 1), f(look.orientation, 2),
                                f(look.orientation, 3), look.orientation.values[4] > 0.5);
  if (look.additive != game::Blend::kNewType) ParticleType_SetBlend(type, look.additive == game::Blend::kAdditive);
  if (look.life.count) ParticleType_SetLife(type, int32_t(look.life.values[0]), int32_t(look.life.values[1]));
}

void BM_RemotePlayer_ParticlesInPlainCpp(benchmark::State& state) {
  std::vector<int32_t> systems, types;
  for (auto _ : state) {
    size_t row = 0;
    for (const game::EffectGroup& group : game::kPlayerEffectGroups) {
      const size_t first = systems.size();
      for (const game::GroupSystem& system : group.systems) {
        if (system.system == nullptr) continue;
        systems.push_back(ParticleSystem_Create());
        if (system.depth == game::kInFront) ParticleSystem_SetDepth(systems.back(), float(game::kInFrontDepth));
      }
      for (int i = 0; i < group.type_count; ++i, ++row) {
        types.push_back(ParticleType_Create());
        Look(types.back(), game::kPlayerParticleLooks[row]);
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
