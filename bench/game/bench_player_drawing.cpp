// A frame of fifty remote players drawn in full: each one's draw event
// places its hat from the tables, draws its body, its hat in the fire skin
// (the hat and its tinted copy) and every label (the name, the staff and
// subscription badges, the ability, status and potion icons, the circle tag,
// the title and both level numerals, each text outlined), through the whole
// client on the game's own container. Items are players: the time per item
// is the cost of drawing one remote player in one frame.
//
// The reference, in the same run: the same fifty bodies drawn by a draw
// event that is draw_self() alone (obj_castleplat's), so the ratio is what
// the hat, the labels and the draw event's logic cost over drawing a body.
// Each frame's drawing is handed to the device and shown between the
// iterations, outside the time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assets/sprite.h"
#include "game_instances.h"
#include "graphics/pipeline.h"
#include "graphics/device.h"
#include "world_room.h"
#include "world/events.h"

namespace {

constexpr int kPlayers = 50;

// Each iteration is a frame: what it drew goes to the device and is shown,
// out of the time, so that no frame's drawing piles onto the next's.
void EndTheFrame(benchmark::State& state) {
  state.PauseTiming();
  GR_Batch_Flush();
  GR_D3D_Device()->Present();
  state.ResumeTiming();
}

void DressInFull(CInstance* player, int n) {
  Set(player, "sprite_index", RValue_MakeReal(Sprite_Find("spr_character_idle")));
  SetText(player, "character", ("Player" + std::to_string(n)).c_str());
  SetText(player, "hat", "spr_sailorhat");
  SetText(player, "equipped_hatskin", "spr_hatskin_onfire_icon");
  SetText(player, "circle", "Knights");
  SetText(player, "title", "Hero #1");
  Set(player, "showtags", RValue_MakeReal(1));
  Set(player, "status", RValue_MakeReal(99));
  Set(player, "sub", RValue_MakeReal(3));
  Set(player, "ability", RValue_MakeReal(1));
  SetText(player, "abilitytype", "agi");
  Set(player, "abilitylevel", RValue_MakeReal(2));
  SetText(player, "dot_dmg", "r");
  Set(player, "pot_active_speed", RValue_MakeReal(1));
  Set(player, "replay_level", RValue_MakeReal(2));
  SetText(player, "replay_roman", "II");
  Set(player, "trihard_level", RValue_MakeReal(3));
  SetText(player, "trihard_roman", "III");
}

// The player's settings the login brings: titles shown on every player,
// particles on.
void SetTheLoginsSettings() {
  for (const char* name : {"titles", "particles"}) {
    RValue on = RValue_MakeReal(1);
    Variable_SetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &on);
  }
}

void BM_RemotePlayers_DrawnInFull(benchmark::State& state) {
  GivePhysicsToTheRoom();
  SetTheLoginsSettings();
  const std::vector<CInstance*> players = MakeInstances("obj_player_dummy", kPlayers, 60, 500);
  for (int i = 0; i < kPlayers; ++i) DressInFull(players[size_t(i)], i);
  for (auto _ : state) {
    for (CInstance* player : players) Instance_PerformEvent(player, player, EVENT_DRAW, 0);
    EndTheFrame(state);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  DestroyAll(players);
}

void BM_RemotePlayers_BodyOnlyReference(benchmark::State& state) {
  const std::vector<CInstance*> bodies = MakeInstances("obj_castleplat", kPlayers, 60, 500);
  for (CInstance* body : bodies) Set(body, "sprite_index", RValue_MakeReal(Sprite_Find("spr_character_idle")));
  for (auto _ : state) {
    for (CInstance* body : bodies) Instance_PerformEvent(body, body, EVENT_DRAW, 0);
    EndTheFrame(state);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
  DestroyAll(bodies);
}

BENCHMARK(BM_RemotePlayers_DrawnInFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemotePlayers_BodyOnlyReference)->Unit(benchmark::kMicrosecond);

}  // namespace
