// A frame of the world's monsters: 200 walking castle guards, each running
// its behaviour step, its end step (the pixel-stepped walk and fall against
// the ground) and its draw event (body and hat), with a monster table of 100
// kinds to look their rows up in, through the whole client on the game's own
// container. Items are monster frames: the time per item is the cost of one
// monster in one frame.
//
// The reference, in the same run: the same 200 bodies drawn by a draw event
// that is draw_self() alone (obj_castleplat's), so the ratio is what the
// monster's logic and its hat cost over drawing its body.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/value.h"
#include "game_instances.h"
#include "support/network_event.h"
#include "world/events.h"

namespace {

constexpr int kMonsters = 200;
constexpr int kKinds = 100;

// The table as MONSTER_DEFINITION brings it: the guard is in the middle.
void SendTheTable(CInstance* client) {
  std::vector<uint8_t> message = {19, uint8_t(kKinds & 0xff), uint8_t(kKinds >> 8)};
  auto text = [&](const std::string& s) {
    message.insert(message.end(), s.begin(), s.end());
    message.push_back(0);
  };
  for (int kind = 0; kind < kKinds; ++kind) {
    const bool guard = kind == kKinds / 2;
    const std::string sprite = guard ? "spr_vcg" : "spr_kind" + std::to_string(kind);
    text(guard ? "Vanguard Castle Guard" : sprite);
    text(sprite);
    for (int field = 2; field < 18; ++field) text(field == 2 ? "1" : field == 10 ? "10" : "0");
  }
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  testing_support::RaiseNetworkData(client, message, event);
}

std::vector<CInstance*> Make(const char* object) { return MakeInstances(object, kMonsters, 40, 500); }

void BM_Monsters_WalkingFrame(benchmark::State& state) {
  CInstance* client = FirstOf("obj_client");
  if (client == nullptr) return state.SkipWithError("no client");
  SendTheTable(client);
  // The gravity the login brings.
  RValue gravity = RValue_MakeReal(0.6);
  Variable_SetGlobal(Code_Variable_Find("settings_gravity"), ARRAY_INDEX_NONE, &gravity);
  const std::vector<CInstance*> monsters = Make("obj_monster");
  // The ground they walk on, one block stretched under all of them.
  CInstance* ground = Instance_Find(Instance_Create(0, 532, Object_Find("obj_step_on")));
  Set(ground, "sprite_index", RValue_MakeReal(Sprite_Find("spr_block1")));
  Set(ground, "image_xscale", RValue_MakeReal(40.0 * kMonsters / 32 + 10));
  for (CInstance* monster : monsters) {
    SetText(monster, "sprite", "spr_vcg");
    SetText(monster, "target", "p1");
  }
  // The handler's last step fills the database copies.
  for (CInstance* monster : monsters) {
    Set(monster, "info_speed", RValue_MakeReal(1));
    SetText(monster, "info_name", "Vanguard Castle Guard");
  }
  for (auto _ : state) {
    for (CInstance* monster : monsters) {
      Instance_PerformEvent(monster, monster, EVENT_STEP, STEP_NORMAL);
      Instance_PerformEvent(monster, monster, EVENT_STEP, STEP_END);
      Instance_PerformEvent(monster, monster, EVENT_DRAW, 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMonsters);
  DestroyAll(monsters);
  DestroyAll({ground});
}

void BM_Monsters_BodyOnlyReference(benchmark::State& state) {
  const std::vector<CInstance*> bodies = Make("obj_castleplat");
  for (CInstance* body : bodies) Set(body, "sprite_index", RValue_MakeReal(Sprite_Find("spr_vcg")));
  for (auto _ : state) {
    for (CInstance* body : bodies) Instance_PerformEvent(body, body, EVENT_DRAW, 0);
  }
  state.SetItemsProcessed(state.iterations() * kMonsters);
  DestroyAll(bodies);
}

BENCHMARK(BM_Monsters_WalkingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Monsters_BodyOnlyReference)->Unit(benchmark::kMicrosecond);

}  // namespace
