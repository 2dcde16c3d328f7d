// A hundred firework rockets bursting at once: each rocket made (its own
// system, two emitters, and the rockets' 84 particle types, made once and
// shared, put in its variables), its step run with the burst height passed
// (a "Random" pattern 3: 228 particles into the shared system, then its
// destruction frees its system and emitters), then one update of the shared
// system and the removal of the destroyed rockets. One iteration is one
// such step of the room.
//
// The reference, in the same run: the same systems and emitters, the same
// rocket types made once (the same parameter calls, from the same tables:
// looks, colours, step and death spawns), the smoke stream, the same recolouring of the shared
// family and the same bursts of the shared catalogue's types, made and
// freed by the runner's particle functions in plain C++, and the same
// update, which moves the same particles and spawns their trails and pops.
// The ratio is what the game's units pay for the instances, their
// variables and the builtin bridge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "fireworks/data/firework_looks.h"
#include "fireworks/data/firework_shows.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "stdlib/random.h"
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
    state.counters["particles"] = ParticleSystem_CountParticles(shared);
    ParticleSystem_ClearParticles(shared);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRockets);
}

// ---------------------------------------------------------------------------
// The reference: the same rockets by the runner's particle functions

// A rocket's own types as the game makes them (firework_types.cpp): the
// effect looks, then each family in each palette with its colours and its
// step and death spawns, which name types made before them.
struct OwnType {
  const game::ParticleLook* look;
  int32_t colours[3];  // colour3's start, middle and end (a family's)
  bool family;
  int step = -1, stepCount = 0, death = -1, deathCount = 0;  // rows of the recipe
};

std::vector<OwnType> RocketRecipe() {
  std::vector<OwnType> rows;
  std::vector<std::string> names;
  auto row = [&](const std::string& name) {
    for (size_t r = 0; r < names.size(); ++r)
      if (names[r] == name) return int(r);
    return -1;
  };
  for (const game::ParticleLook& look : game::kFireworkEffectLooks) {
    OwnType own{&look, {}, false};
    if (look.link.kind == game::LinkKind::kDeath) own.death = row(look.link.type), own.deathCount = look.link.count;
    rows.push_back(own);
    names.emplace_back(look.type);
  }
  for (const game::FireworkFamily& family : game::kFireworkFamilies) {
    const std::string base = std::string("part_fireworks_") + family.label;
    const bool white = family.colouring == game::FireworkColouring::kWhite;
    for (int c = 0; c < (white ? 1 : 5); ++c) {
      const game::FireworkPalette& palette = game::kFireworkPalettes[c];
      OwnType own{&family.look, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, true};
      if (!white) {
        const bool bright = family.colouring == game::FireworkColouring::kBrightStart;
        own.colours[0] = int32_t(bright ? palette.bright : double(0xFFFFFF));
        own.colours[1] = int32_t(palette.bright), own.colours[2] = int32_t(palette.dark);
      }
      auto child = [&](const game::FireworkSpawn& spawn) {
        if (spawn.type == nullptr) return -1;
        return row(spawn.same_colour ? std::string("part_fireworks_") + spawn.type + "_" + palette.word : spawn.type);
      };
      own.step = child(family.step), own.stepCount = family.step.count;
      own.death = child(family.death), own.deathCount = family.death.count;
      rows.push_back(own);
      names.push_back(white ? base : base + "_" + palette.word);
    }
  }
  return rows;
}

int32_t SharedType(const char* name) {
  RValue value = RValue_MakeUndefined();
  Variable_GetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  const int32_t type = int32_t(value.real);
  RValue_Destruct(&value);
  return type;
}

// The rockets' types, made once.
std::vector<int32_t> MakeRocketTypes(const std::vector<OwnType>& recipe) {
  std::vector<int32_t> types;
  for (const OwnType& row : recipe) {
    const int32_t type = ParticleType_Create();
    types.push_back(type);
    ApplyLookInPlainCpp(type, *row.look);
    if (row.family) ParticleType_SetColour3(type, row.colours[0], row.colours[1], row.colours[2]);
    if (row.step >= 0) ParticleType_SetStep(type, row.stepCount, types[size_t(row.step)]);
    if (row.death >= 0) ParticleType_SetDeath(type, row.deathCount, types[size_t(row.death)]);
  }
  return types;
}

struct PlainRocket {
  float x, y, direction, speed, burstHeight;
  int32_t sharedEmitter, own, ownEmitter;
};

void Launch(PlainRocket& rocket, const std::vector<int32_t>& types, int32_t shared) {
  rocket.direction = float(Random_Real(10) + 90 - 5);
  rocket.speed = float(Random_Real(2) + 4);
  rocket.burstHeight = float(rocket.y - Random_Real(200) - 200);
  rocket.sharedEmitter = ParticleEmitter_Create(shared);
  ParticleEmitter_SetRegion(shared, rocket.sharedEmitter, rocket.x - 1, rocket.x + 1, rocket.y - 1, rocket.y + 1, 1, 1);
  rocket.own = ParticleSystem_Create();
  rocket.ownEmitter = ParticleEmitter_Create(rocket.own);
  ParticleEmitter_SetStream(rocket.own, rocket.ownEmitter, types[3], -2);  // its smoke trail
}

// Its step: both emitters follow it, it climbs, picks its colour pair and,
// past its height, recolours the shared family and fires the pattern.
void Burst(PlainRocket& rocket, int32_t shared, int32_t exp, int32_t flare, int32_t family) {
  ParticleEmitter_SetRegion(shared, rocket.sharedEmitter, rocket.x - 1, rocket.x + 1, rocket.y - 1, rocket.y + 1, 1, 1);
  ParticleEmitter_SetRegion(rocket.own, rocket.ownEmitter, rocket.x - 1, rocket.x + 1, rocket.y - 1, rocket.y + 1, 1,
                            1);
  const float radians = rocket.direction * float(3.14159265358979323846 / 180);
  rocket.x += std::cos(radians) * rocket.speed;
  rocket.y -= std::sin(radians) * rocket.speed;
  const game::FireworkColourPair& pair =
      game::kFireworkColourPairs[Random_Int(int32_t(std::size(game::kFireworkColourPairs)))];
  if (!(rocket.y < rocket.burstHeight)) return;
  ParticleType_SetColour3(family, 0xFFFFFF, int32_t(pair.middle), int32_t(pair.end));
  ParticleEmitter_Burst(shared, rocket.sharedEmitter, exp, 25);
  ParticleEmitter_Burst(shared, rocket.sharedEmitter, flare, 3);
  ParticleEmitter_Burst(shared, rocket.sharedEmitter, family, 200);
  ParticleEmitter_Destroy(shared, rocket.sharedEmitter);
  ParticleEmitter_Destroy(rocket.own, rocket.ownEmitter);
  ParticleSystem_Destroy(rocket.own);
}

void BM_Fireworks_HundredRocketsInPlainCpp(benchmark::State& state) {
  const int32_t shared = SharedSystem();
  const std::vector<int32_t> types = MakeRocketTypes(RocketRecipe());
  const int32_t exp = SharedType("part_fireworks_exp"), flare = SharedType("part_fireworks_flare"),
                family = SharedType("part_fireworks_3");
  std::vector<PlainRocket> rockets(kRockets);
  for (auto _ : state) {
    for (int k = 0; k < kRockets; ++k) {
      PlainRocket& rocket = rockets[size_t(k)];
      rocket.x = 400.f + float(k), rocket.y = 5000;
      Launch(rocket, types, shared);
      rocket.burstHeight = 5001;  // bursts in its first step
    }
    for (PlainRocket& rocket : rockets) Burst(rocket, shared, exp, flare, family);
    ParticleSystem_Update(shared);
    state.PauseTiming();
    state.counters["particles"] = ParticleSystem_CountParticles(shared);
    ParticleSystem_ClearParticles(shared);
    state.ResumeTiming();
  }
  for (const int32_t type : types) ParticleType_Destroy(type);
  state.SetItemsProcessed(state.iterations() * kRockets);
}

BENCHMARK(BM_Fireworks_HundredRocketsBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fireworks_HundredRocketsInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
