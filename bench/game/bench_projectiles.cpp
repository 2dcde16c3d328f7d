// A hundred projectiles in flight, with their particles: arrows shot by the
// local player with a petal skin's smoke and the bubbles weapon effect, each
// running its begin step, step and end step (the pixel-stepped flight
// against the room's solids, its turn along its path, the smoke every step
// and a bubble every third), then one particle pass of the room. Items are
// projectile steps: the time per item is the cost of one projectile in one
// step. Every 20 steps (untimed) the shots are put back where they started.
//
// The reference, in the same run: the same flights and particles by the
// runner's functions in plain C++ (eight systems, eight emitters and eleven
// types of the same looks per shot, the same collision tests a pixel at a
// time, the same emits), and the same particle pass. The ratio is what the
// game's units pay for the instances, their variables and the builtin
// bridge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "assets/sprite.h"
#include "combat/data/projectile_particles.h"
#include "core/program.h"
#include "effects/data/player_effects.h"
#include "game_instances.h"
#include "particle_look.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world/movement.h"

namespace {

constexpr int kShots = 100;
constexpr int kResetEvery = 20;
constexpr float kStartY = -3000;
constexpr float kGravity = 0.6f;

void SetNumber(CInstance* instance, const char* name, double number) { Set(instance, name, RValue_MakeReal(number)); }

void Launch(CInstance* shot, int k) {
  shot->SetPosition(float(200 + 40 * k), kStartY);
  SetNumber(shot, "hspd", k % 2 == 0 ? 3 : -3);
  SetNumber(shot, "vspd", -4);
  SetNumber(shot, "alive", 0);
}

void BM_Projectiles_HundredInFlight(benchmark::State& state) {
  CInstance* player = FirstOf("obj_player");
  if (player == nullptr) return state.SkipWithError("no player");
  SetText(player, "equipped_weaponeffect", "spr_weaponeffect_bubbles_icon");
  RValue on = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &on);
  // The gravity the login brings.
  RValue gravity = RValue_MakeReal(kGravity);
  Variable_SetGlobal(Code_Variable_Find("settings_gravity"), ARRAY_INDEX_NONE, &gravity);
  std::vector<CInstance*> shots;
  for (int k = 0; k < kShots; ++k) {
    CInstance* shot = Instance_Find(Instance_Create(0, kStartY, Object_Find("obj_projectile")));
    SetText(shot, "type", "arrow");
    SetNumber(shot, "sprite_index", Sprite_Find("spr_arrow1"));
    SetNumber(shot, "owner", player->id);
    SetText(shot, "skin", "iticipf");
    Launch(shot, k);
    shots.push_back(shot);
  }
  int steps = 0;
  for (auto _ : state) {
    for (CInstance* shot : shots) {
      Instance_PerformEvent(shot, shot, EVENT_STEP, STEP_BEGIN);
      Instance_PerformEvent(shot, shot, EVENT_STEP, STEP_NORMAL);
      Instance_PerformEvent(shot, shot, EVENT_STEP, STEP_END);
    }
    ParticleSystem_UpdateAll();
    if (++steps % kResetEvery == 0) {
      state.PauseTiming();
      for (int k = 0; k < kShots; ++k) Launch(shots[size_t(k)], k);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kShots);
  DestroyAll(shots);
}

// ---------------------------------------------------------------------------
// The reference: the same flights and emits by the runner's functions

struct PlainShot {
  CInstance* body;  // a bare instance with the arrow's sprite, for the collision tests
  float hspd = 0, vspd = 0, px = 0, py = 0, angle = 0;
  int alive = 0, sample = 10, bubbles = 0;
  bool inair = true;
  int32_t systems[8] = {}, emitters[8] = {}, types[11] = {};
};

void Fly(PlainShot& shot, int k) {
  shot.body->SetPosition(float(200 + 40 * k), kStartY);
  shot.hspd = k % 2 == 0 ? 3.f : -3.f;
  shot.vspd = -4;
  shot.alive = 0;
}

int32_t TypeLooking(const char* name) {
  const int32_t type = ParticleType_Create();
  for (const game::ParticleLook& look : game::kProjectileLooks) {
    if (std::string_view(look.type) == name) ApplyLookInPlainCpp(type, look);
  }
  if (const game::ParticleLook* look = game::FindParticleLook(name)) ApplyLookInPlainCpp(type, *look);
  return type;
}

bool Supported(CInstance* body, int32_t floor, int32_t platform) {
  return Motion_PlaceMeeting(body, floor, body->x, body->y + 1) ||
         Collision_QueryRectangle(body, body->x - 1, body->y, body->x + 1, body->y, platform, false, false) != nullptr;
}

void Step(PlainShot& shot, int32_t floor, int32_t platform) {
  CInstance* body = shot.body;
  ++shot.alive;
  // The owner's bubbles every third step, the petal smoke every step.
  if (++shot.bubbles >= 4) {
    shot.bubbles = 1;
    ParticleSystem_SetDepth(shot.systems[4], -1000000);
    ParticleEmitter_SetRegion(shot.systems[4], shot.emitters[4], body->x, body->x, body->y, body->y, 0, 0);
    ParticleEmitter_Burst(shot.systems[4], shot.emitters[4], shot.types[6], 1);
  }
  ParticleEmitter_SetRegion(shot.systems[1], shot.emitters[1], body->x - 3, body->x + 3, body->y - 2, body->y + 2, 1,
                            1);
  ParticleEmitter_Burst(shot.systems[1], shot.emitters[1], shot.types[2], 1);
  shot.angle = float(std::atan2(shot.py - body->y, body->x - shot.px));
  // The flight: sideways, gravity, up or down, then the support test.
  for (int i = 0; i < std::abs(shot.hspd); ++i) {
    const float s = shot.hspd > 0 ? 1.f : -1.f;
    if (Motion_PlaceFree(body, body->x + s, body->y)) body->SetPosition(body->x + s, body->y);
  }
  if (shot.inair && shot.vspd < 14) shot.vspd += kGravity;
  for (int i = 0; i < std::abs(shot.vspd); ++i) {
    if (shot.vspd <= 0) {
      if (Motion_PlaceFree(body, body->x, body->y - 1)) body->SetPosition(body->x, body->y - 1);
    } else if (!Supported(body, floor, platform)) {
      body->SetPosition(body->x, body->y + 1);
    }
  }
  shot.inair = !Supported(body, floor, platform);
  if (--shot.sample == 0) {
    shot.px = body->x, shot.py = body->y, shot.sample = 10;
  }
}

void BM_Projectiles_PlainCpp(benchmark::State& state) {
  const int32_t floor = Object_Find("obj_step_on"), platform = Object_Find("obj_jump_through");
  std::vector<PlainShot> shots(kShots);
  for (int k = 0; k < kShots; ++k) {
    PlainShot& shot = shots[size_t(k)];
    shot.body = Instance_Find(Instance_Create(0, kStartY, Object_Find("obj_castleplat")));
    SetNumber(shot.body, "sprite_index", Sprite_Find("spr_arrow1"));
    for (int s = 0; s < 8; ++s) {
      shot.systems[s] = ParticleSystem_Create();
      shot.emitters[s] = ParticleEmitter_Create(shot.systems[s]);
    }
    int t = 0;
    for (const char* name : {"candle_spark_part", "candle_flare_part", "iticipf_part", "iticipi_part", "wee_part1",
                             "we_bubbles_part_pop", "we_bubbles_part", "we_cherryblossoms_part", "we_shootingstar_part",
                             "we_shootingstar_part_trail", "we_stellar_part"}) {
      shot.types[t++] = TypeLooking(name);
    }
    ParticleType_SetDeath(shot.types[6], 20, shot.types[5]);
    Fly(shot, k);
  }
  int steps = 0;
  for (auto _ : state) {
    for (PlainShot& shot : shots) Step(shot, floor, platform);
    ParticleSystem_UpdateAll();
    if (++steps % kResetEvery == 0) {
      state.PauseTiming();
      for (int k = 0; k < kShots; ++k) Fly(shots[size_t(k)], k);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * kShots);
  for (PlainShot& shot : shots) {
    for (const int32_t type : shot.types) ParticleType_Destroy(type);
    for (int s = 0; s < 8; ++s) {
      ParticleEmitter_Destroy(shot.systems[s], shot.emitters[s]);
      ParticleSystem_Destroy(shot.systems[s]);
    }
    Command_DestroyInstance(shot.body);
  }
  Room_Current()->RemoveMarkedInstances();
}

BENCHMARK(BM_Projectiles_HundredInFlight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Projectiles_PlainCpp)->Unit(benchmark::kMicrosecond);

}  // namespace
