// A step of 50 monsters each hit with every hit skin at once, through the
// whole client on the game's own container: each monster's step event runs
// its behaviour and then every hit effect, which bursts the skins' particles
// into its own systems and throws the skins' hit images (stars, hearts,
// coins, cupcakes, fire balls, the mark and the flash). Items are monsters:
// the time per item is what one monster's hit costs in its step.
//
// The reference, in the same run: the same particles (the same count of
// each type in each system, as one game step made them) burst by the
// runner's particle functions in plain C++, and the same number of hit
// images made by Instance_Create (their create events included). The ratio
// is what the game's units pay for the monster's step and its hit logic:
// the gates, the regions, the random draws and the writes through the
// builtin bridge. Particles and images are cleared outside the timing.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "game_instances.h"
#include "particles/particle_model.h"
#include "particles/particles.h"
#include "world/events.h"

namespace {

constexpr int kMonsters = 50;

// Every flag a hit skin sets on a monster (check_hitskin's table).
const char* const kSkinFlags[] = {
    "comical_hit",     "confetti_hit",  "hbats_hit",      "cherryb_hit",       "snowfall_hit", "snowflake_hit",
    "fireworkhit_hit", "bim_hit",       "bubbles_hit",    "starbounce_hit",    "redi_hit",     "vpr_hit",
    "vbr_hit",         "vpp_hit",       "vbp_hit",        "vbu_hit",           "lhs_hit",      "alhs_hit",
    "stings_hit",      "candy_hit",     "dya_hit",        "throwinacorns_hit", "magician_hit", "fk_hit",
    "bah_hit",         "ornaments_hit", "knockedout_hit", "coins_hit",         "cupcake_hit",  "popcorn_hit",
    "firestarter_hit", "icebound_hit",  "twinkle_hit",    "genericred_hit",    "pi_hit"};

// Takes away what the hits made: the hit images and every particle.
void ClearWhatTheHitsMade() {
  DestroyAll(AllOf("obj_hitimage"));
  for (int32_t system = 0; system < ParticleSystem_TableLength(); ++system) ParticleSystem_ClearParticles(system);
}

std::vector<CInstance*> MakeMonsters() {
  const std::vector<CInstance*> monsters = MakeInstances("obj_monster", kMonsters, 60, -2000);
  for (CInstance* monster : monsters) {
    SetText(monster, "sprite", "spr_bleep");
    Set(monster, "sprite_index", RValue_MakeReal(Sprite_Find("spr_bleep")));
  }
  return monsters;
}

void HitWithEverySkin(const std::vector<CInstance*>& monsters) {
  for (CInstance* monster : monsters) {
    Set(monster, "hit", RValue_MakeReal(1));
    Set(monster, "hittime", RValue_MakeReal(30));
    for (const char* flag : kSkinFlags) Set(monster, flag, RValue_MakeReal(1));
  }
}

// What one hit of every monster made: the particles of each type in each
// system, and the number of hit images.
struct Made {
  std::map<std::pair<int32_t, int32_t>, int32_t> particles;  // (system, type) -> count
  size_t images = 0;
};

Made CountWhatWasMade() {
  Made made;
  for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id) {
    const ParticleSystem* system = ParticleSystem_Get(id);
    if (system == nullptr) continue;
    for (int32_t i = 0; i < system->count; ++i) ++made.particles[{id, system->particles[size_t(i)].type}];
  }
  made.images = AllOf("obj_hitimage").size();
  return made;
}

void BM_HitEffects_EverySkinOnFiftyMonsters(benchmark::State& state) {
  RValue particles = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &particles);
  const std::vector<CInstance*> monsters = MakeMonsters();
  for (auto _ : state) {
    state.PauseTiming();
    HitWithEverySkin(monsters);
    state.ResumeTiming();
    for (CInstance* monster : monsters) Instance_PerformEvent(monster, monster, EVENT_STEP, STEP_NORMAL);
    state.PauseTiming();
    ClearWhatTheHitsMade();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMonsters);
  DestroyAll(monsters);
}

void BM_HitEffects_SameParticlesAndImagesInPlainCpp(benchmark::State& state) {
  RValue particles = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &particles);
  const std::vector<CInstance*> monsters = MakeMonsters();
  // One game step tells what to make.
  HitWithEverySkin(monsters);
  for (CInstance* monster : monsters) Instance_PerformEvent(monster, monster, EVENT_STEP, STEP_NORMAL);
  const Made made = CountWhatWasMade();
  ClearWhatTheHitsMade();
  const int32_t image = Object_Find("obj_hitimage");
  for (auto _ : state) {
    for (const auto& [at, count] : made.particles) ParticleSystem_CreateParticles(at.first, 0, -2000, at.second, count);
    for (size_t i = 0; i < made.images; ++i) Instance_Create(0, -2000, image);
    state.PauseTiming();
    ClearWhatTheHitsMade();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMonsters);
  int32_t particles_made = 0;
  for (const auto& made_of_one : made.particles) particles_made += made_of_one.second;
  state.counters["images_per_monster"] = double(made.images) / kMonsters;
  state.counters["particles_per_monster"] = double(particles_made) / kMonsters;
  DestroyAll(monsters);
}

BENCHMARK(BM_HitEffects_EverySkinOnFiftyMonsters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitEffects_SameParticlesAndImagesInPlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
