// Fifty remote players, each hit with all 33 hit skins at once, through the
// whole client on the game's own container: one item is one player's step
// event, which plays every raised skin (24 bursts, about 250 particles, and
// about 36 hit images) and lowers the flags. Between steps, untimed, the
// particles are cleared and the images removed, so every step starts alike.
//
// The reference, in the same run: the same bursts made by the runner's
// particle functions in plain C++ (the same types with the same looks, a
// system and an emitter a skin, the middle of each count's range), and the
// same number of hit images made with six variables each, with no player
// instance, no flags and no builtin calls. The ratio is what the game's
// units cost over the particle and instance work itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "effects/data/player_effects.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world_room.h"

namespace {

constexpr int kPlayers = 50;

const char* const kFlags[] = {"comical_hit",   "confetti_hit",    "hbats_hit",    "snowfall_hit", "snowflake_hit",
                              "cherryb_hit",   "fireworkhit_hit", "bim_hit",      "bubbles_hit",  "starbounce_hit",
                              "coins_hit",     "cupcake_hit",     "popcorn_hit",  "redi_hit",     "vpr_hit",
                              "vbr_hit",       "vpp_hit",         "vbp_hit",      "vbu_hit",      "lhs_hit",
                              "alhs_hit",      "candy_hit",       "stings_hit",   "dya_hit",      "throwinacorns_hit",
                              "ornaments_hit", "bah_hit",         "magician_hit", "fk_hit",       "firestarter_hit",
                              "icebound_hit",  "genericred_hit",  "pi_hit"};

// The skins' systems, whose particles are cleared between steps.
const char* const kSystems[] = {"comical_hit_sys",   "confetti_hit_sys", "hbats_hit_sys",   "snowfall_hit_sys",
                                "snowflake_hit_sys", "cherryb_hit_sys",  "fireworkhit_sys", "bim_hit_sys",
                                "bubbles_hit_sys",   "popcorn_hit_sys",  "redi_hit_sys",    "vpr_hit_sys",
                                "vbr_hit_sys",       "vpp_hit_sys",      "vbp_hit_sys",     "vbu_hit_sys",
                                "lhs_hit_sys",       "alhs_hit_sys",     "candy_hit_sys",   "stings_hit_sys",
                                "bah_hit_sys",       "magician_hit_sys", "icebound_sys",    "pi_sys"};

void Put(CInstance* instance, const char* name, RValue value) {
  Variable_SetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

int32_t Get(CInstance* instance, const char* name) {
  RValue value = RValue_MakeUndefined();
  Variable_GetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  const int32_t got = int32_t(RValue_AsReal(&value));
  RValue_Destruct(&value);
  return got;
}

int CountInstances(int32_t object) {
  int n = 0;
  CInstanceIterator it;
  for (it.Begin(object, nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) ++n;
  return n;
}

void RemoveInstancesOf(int32_t object) {
  CInstanceIterator it;
  for (it.Begin(object, nullptr, nullptr, false); it.Current() != nullptr; it.Advance())
    Command_DestroyInstance(it.Current());
  Room_Current()->RemoveMarkedInstances();
}

void BM_HitSkins_FiftyRemotePlayersHitWithEverySkin(benchmark::State& state) {
  GivePhysicsToTheRoom();
  CInstanceIterator clients;
  clients.Begin(Object_Find("obj_client"), nullptr, nullptr, false);
  if (clients.Current() == nullptr) return state.SkipWithError("no client");
  // Every remote player is shown, however far from the local player.
  Put(clients.Current(), "status", RValue_MakeReal(95));
  Put(clients.Current(), "online", RValue_MakeReal(kPlayers));
  RValue on = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &on);
  const int32_t images = Object_Find("obj_hitimage");
  std::vector<CInstance*> players;
  std::vector<int32_t> systems;
  for (int i = 0; i < kPlayers; ++i) {
    CInstance* player = Instance_Find(Instance_Create(float(40 * i), 500, Object_Find("obj_player_dummy")));
    players.push_back(player);
    for (const char* system : kSystems) systems.push_back(Get(player, system));
  }
  // The hit marks, as the server's hit messages leave them.
  std::vector<int32_t> marks = {Code_Variable_Find("hite")};
  for (const char* flag : kFlags) marks.push_back(Code_Variable_Find(flag));
  int made = 0;
  for (auto _ : state) {
    for (CInstance* player : players) {
      for (const int32_t mark : marks) {
        RValue one = RValue_MakeReal(1);
        Variable_SetOnInstance(player, mark, ARRAY_INDEX_NONE, &one);
      }
      Instance_PerformEvent(player, player, EVENT_STEP, STEP_NORMAL);
    }
    state.PauseTiming();
    made = CountInstances(images);
    RemoveInstancesOf(images);
    for (const int32_t system : systems) ParticleSystem_ClearParticles(system);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  state.counters["images"] = double(made) / kPlayers;
  if (made < kPlayers * 30) state.SkipWithError("the hits made too few images");
  for (CInstance* player : players) Command_DestroyInstance(player);
  Room_Current()->RemoveMarkedInstances();
}

// ---------------------------------------------------------------------------
// The reference: the same bursts and images, by the runner's functions

// A skin's bursts: its types with their counts, from one emitter.
struct Burst {
  const char* type;
  int count;
};
struct SkinBursts {
  std::vector<Burst> bursts;
};

std::vector<SkinBursts> ParticleSkins() {
  std::vector<SkinBursts> skins = {
      {{{"comical_hit_part", 1}}},
      {{{"confetti_hit_part", 10}}},
      {{{"hbats_hit_part", 4}}},
      {{{"snowfall_hit_part", 5}}},
      {{{"snowflake_hit_part", 5}}},
      {{{"cherryb_hit_part", 5}}},
      {{{"fireworkhit_part_exp", 3}, {"fireworkhit_part_flare", 1}, {"fireworkhit_part_red", 40}}},
      {{{"bim_hit_part", 50}}},
      {{{"bubbles_hit_part", 4}}},
      {{{"popcorn_hit_part", 4}}},
      {{{"redi_hit_part", 1}}},
      {{{"vpr_hit_part", 1}}},
      {{{"vbr_hit_part", 1}}},
      {{{"vpp_hit_part", 1}}},
      {{{"vbp_hit_part", 1}}},
      {{{"vbu_hit_part", 1}}},
      {{{"lhs_hit_part", 6}}},
      {{{"alhs_hit_part", 6}}},
      {{{"candy_hit_part", 6}}},
      {{{"stings_hit_part", 1}}},
      {{{"bah_hit_part", 6}}},
      {{{"magician_hit_part_left", 1}}},
  };
  SkinBursts ice, pi;
  for (int i = 0; i < 6; ++i) ice.bursts.push_back({"icebound_part1", 1});
  for (int i = 0; i < 13; ++i) pi.bursts.push_back({"pi_part_white", 1});
  skins.push_back(ice);
  skins.push_back(pi);
  return skins;
}

// The images of one player's hit: the middle of each skin's count.
constexpr int kImagesPerHit = 5 + 5 + 2 + 4 + 4 + 4 + 1 + 2 + 4 + 1 + 3 + 1;

void BM_HitSkins_BurstsAndImagesInPlainCpp(benchmark::State& state) {
  const std::vector<SkinBursts> skins = ParticleSkins();
  struct Skin {
    int32_t system, emitter;
    std::vector<int32_t> types;
  };
  std::vector<std::vector<Skin>> players(kPlayers);
  for (auto& player : players) {
    for (const SkinBursts& bursts : skins) {
      Skin skin{ParticleSystem_Create(), 0, {}};
      skin.emitter = ParticleEmitter_Create(skin.system);
      for (const Burst& burst : bursts.bursts) {
        skin.types.push_back(ParticleType_Create());
        ApplyLookInPlainCpp(skin.types.back(), *game::FindParticleLook(burst.type));
      }
      player.push_back(skin);
    }
  }
  const int32_t images = Object_Find("obj_hitimage");
  std::vector<int32_t> settings;
  for (const char* name : {"sprite_index", "vspd", "hspd", "type", "depth", "init"})
    settings.push_back(Code_Variable_Find(name));
  for (auto _ : state) {
    for (int p = 0; p < kPlayers; ++p) {
      const float x = float(40 * p), y = 500;
      for (size_t s = 0; s < skins.size(); ++s) {
        const Skin& skin = players[size_t(p)][s];
        ParticleEmitter_SetRegion(skin.system, skin.emitter, x - 20, x + 20, y - 10, y, 0, 1);
        for (size_t b = 0; b < skins[s].bursts.size(); ++b)
          ParticleEmitter_Burst(skin.system, skin.emitter, skin.types[b], skins[s].bursts[b].count);
      }
      for (int i = 0; i < kImagesPerHit; ++i) {
        CInstance* image = Instance_Find(Instance_Create(x, y - 20, images));
        for (const int32_t setting : settings) {
          RValue value = RValue_MakeReal(1);
          Variable_SetOnInstance(image, setting, ARRAY_INDEX_NONE, &value);
        }
      }
    }
    state.PauseTiming();
    RemoveInstancesOf(images);
    for (const auto& player : players)
      for (const Skin& skin : player) ParticleSystem_ClearParticles(skin.system);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  for (const auto& player : players) {
    for (const Skin& skin : player) {
      ParticleSystem_Destroy(skin.system);
      for (const int32_t type : skin.types) ParticleType_Destroy(type);
    }
  }
}

BENCHMARK(BM_HitSkins_FiftyRemotePlayersHitWithEverySkin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitSkins_BurstsAndImagesInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
