// A frame of twenty remote players attacking with a weapon skin that is
// drawn through off-screen surfaces, through the whole client on the game's
// own container: each one's draw event draws its body, hat and labels, then
// the skin's stage. With the particle skin (the Torched family) the stage
// makes two 320 x 320 surfaces, cuts the swoosh into a black cover, bursts
// 100 to 300 particles and draws the whole system (the bursts of the last
// 30 frames) beneath it, adds the sum onto the scene and frees both
// surfaces; with the stencil skin it makes two 306 x 168 surfaces, tiles
// the picture over one, draws the weapon's silhouette on the other, blends
// the two and frees them. Items are players: the time per item is one
// player's draw in one frame. The particle system advances between frames,
// outside the time, as the frame's particle pass would.
//
// The references, in the same run: the same twenty players in the same
// attack frame with no weapon skin, so each ratio is what the skin's stage
// costs over the rest of the player's draw; and the surface work alone of
// twenty stencil stages (two surfaces made, each made the target, cleared
// and released, then freed), which is what a pool of kept surfaces could
// save.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "game_instances.h"
#include "graphics/device.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world_room.h"

namespace {

constexpr int kPlayers = 20;

// The slash frame of the classic sword, where both skins show.
void Attack(CInstance* player, const char* skin) {
  Set(player, "sprite_index", RValue_MakeReal(Sprite_Find("spr_classicsword_attack")));
  Set(player, "image_index", RValue_MakeReal(4));
  Set(player, "attacking", RValue_MakeReal(1));
  SetText(player, "weapons", "spr_classicsword");
  SetText(player, "equipped_weaponskin", skin);
  SetText(player, "character", "Swinger");
}

// What the frame around the draw does, out of the time: the drawing goes
// to the device and is shown, and the particles age.
void EndTheFrame(benchmark::State& state) {
  state.PauseTiming();
  GR_Batch_Flush();
  GR_D3D_Device()->Present();
  ParticleSystem_UpdateAll();
  state.ResumeTiming();
}

void DrawAttacking(benchmark::State& state, const char* skin) {
  GivePhysicsToTheRoom();
  RValue on = RValue_MakeReal(1);
  Variable_SetGlobal(Code_Variable_Find("particles"), ARRAY_INDEX_NONE, &on);
  const std::vector<CInstance*> players = MakeInstances("obj_player_dummy", kPlayers, 60, 500);
  for (CInstance* player : players) Attack(player, skin);
  // The first frame makes what a skin keeps; no frame after it may keep more.
  for (CInstance* player : players) Instance_PerformEvent(player, player, EVENT_DRAW, 0);
  const int32_t surfaces = GR_Surface_Count();
  for (auto _ : state) {
    for (CInstance* player : players) Instance_PerformEvent(player, player, EVENT_DRAW, 0);
    EndTheFrame(state);
  }
  if (GR_Surface_Count() != surfaces) state.SkipWithError("the attack frames left surfaces behind");
  state.SetItemsProcessed(state.iterations() * kPlayers);
  DestroyAll(players);
}

void BM_RemotePlayers_ParticleSwoosh(benchmark::State& state) { DrawAttacking(state, "spr_weaponskin_iticipf_icon"); }
void BM_RemotePlayers_StencilSkin(benchmark::State& state) {
  DrawAttacking(state, "spr_weaponskin_stencilconstellation_icon");
}
void BM_RemotePlayers_NoSkinReference(benchmark::State& state) { DrawAttacking(state, "no_skin"); }

// A builtin by name, called with real arguments.
RValue Call(const char* name, std::initializer_list<double> arguments) {
  int32_t callable = CALLABLE_NONE;
  Callable_Resolve(name, &callable);
  std::vector<RValue> values;
  for (double a : arguments) values.push_back(RValue_MakeReal(a));
  std::vector<RValue*> pointers;
  for (RValue& v : values) pointers.push_back(&v);
  RValue result = RValue_MakeUndefined();
  Callable_Call(nullptr, nullptr, result, int(values.size()), callable, pointers.data());
  return result;
}

void BM_RemotePlayers_StencilSurfacesAlone(benchmark::State& state) {
  for (auto _ : state) {
    for (int player = 0; player < kPlayers; ++player) {
      double surfaces[2];
      for (double& surface : surfaces) {
        RValue made = Call("surface_create", {306, 168});
        surface = RValue_AsReal(&made);
        Call("surface_set_target", {surface});
        Call("draw_clear_alpha", {16777215, 0});
        Call("surface_reset_target", {});
      }
      for (double surface : surfaces) Call("surface_free", {surface});
    }
    EndTheFrame(state);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}

BENCHMARK(BM_RemotePlayers_ParticleSwoosh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePlayers_StencilSkin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePlayers_NoSkinReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePlayers_StencilSurfacesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
