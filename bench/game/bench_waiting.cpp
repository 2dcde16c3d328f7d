// Instances that only wait: a hundred arrows that neither move nor fall (no
// speed, and no gravity to gain) hang in the air above the world room's
// terrain (its 705 floors and platforms, built by init_map), while the room
// steps through the world's passes as the frame runs them: the step's start,
// begin step, alarms, step, motion, other events, collision events, end
// step, the particle pass. What a waiting arrow's events ask for each step
// is little: its begin step's kind test, its step's age and turn, its end
// step's support test (one place_meeting against the floors, one
// collision_rectangle against the platforms); the collision pass pairs it
// with floors and platforms that it never touches, and its eight particle
// systems are empty.
//
// The reference, in the same run: the same room stepping without the arrows,
// measured before they are made and after they are gone. Counters:
// us_per_step, the arrows' share of a room step per arrow (the arrows' room
// less the room alone, over the arrows), and room_us_per_step, the room alone.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "game_instances.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world/movement.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

constexpr int kArrows = 100;
constexpr float kHangingY = 9000;  // above the terrain, clear of every block

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void SetGlobal(const char* name, double number) {
  RValue value = RValue_MakeReal(number);
  Variable_SetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
}

// Calls a builtin or script of the container by name with real arguments.
void Call(const char* name, std::vector<RValue> args = {}) {
  int32_t callable = CALLABLE_NONE;
  Callable_Resolve(name, &callable);
  std::vector<RValue*> pointers;
  for (RValue& arg : args) pointers.push_back(&arg);
  RValue result = RValue_MakeUndefined();
  Callable_Call(nullptr, nullptr, result, int(pointers.size()), callable, pointers.data());
  RValue_Destruct(&result);
}

// The world room's terrain, once for the run.
void BuildTheTerrain() {
  static bool built = false;
  if (built) return;
  built = true;
  Call("init_map");
}

// The room's other instances (the client, the player, the windows, set up
// only as far as the benchmarks need) sit out while the terrain stays, and
// the room is as large as the world's (a shot below the room ends).
void KeepOnlyTheTerrain(bool keep) {
  static int32_t width = 0, height = 0;
  CRoom* room = Room_Current();
  if (!keep) {
    room->width = width, room->height = height;
    return Call("instance_activate_all");
  }
  width = room->width, height = room->height;
  room->width = 90000, room->height = 10000;
  Call("instance_deactivate_all", {RValue_MakeReal(0)});
  for (const char* terrain : {"obj_step_on", "obj_jump_through"})
    Call("instance_activate_object", {RValue_MakeReal(Object_Find(terrain))});
  World_ApplyDeferred();
}

// One step of the room's instances, pass by pass as the frame runs them.
[[gnu::noinline]] void StepTheRoom() {
  const StepStart start = World_BeginStep();
  HandleStep(STEP_BEGIN);
  HandleAlarm();
  HandleStep(STEP_NORMAL);
  World_UpdateMotion(start.anyPath);
  HandleOther();
  HandleCollision();
  HandleStep(STEP_END);
  ParticleSystem_UpdateAll();
  World_ApplyDeferred();
}

// The arrows' steps, apart for profiles.
[[gnu::noinline]] void StepWithTheArrows() { StepTheRoom(); }

// CPU seconds per room step, over `steps` steps.
double RoomStepSeconds(int steps) {
  const double begin = ThreadSeconds();
  for (int i = 0; i < steps; ++i) StepTheRoom();
  return (ThreadSeconds() - begin) / steps;
}

void BM_Projectiles_HundredWaiting(benchmark::State& state) {
  BuildTheTerrain();
  KeepOnlyTheTerrain(true);
  SetGlobal("settings_gravity", 0);
  SetGlobal("particles", 1);
  RoomStepSeconds(20);  // warm
  const double aloneBefore = RoomStepSeconds(200);
  std::vector<CInstance*> arrows;
  for (int k = 0; k < kArrows; ++k) {
    CInstance* arrow = Instance_Find(Instance_Create(float(200 + 40 * k), kHangingY, Object_Find("obj_projectile")));
    SetText(arrow, "type", "arrow");
    Set(arrow, "sprite_index", RValue_MakeReal(Sprite_Find("spr_arrow1")));
    arrows.push_back(arrow);
  }
  RoomStepSeconds(3);  // the arrows' first steps
  const double begin = ThreadSeconds();
  for (auto _ : state) StepWithTheArrows();
  const double withArrows = (ThreadSeconds() - begin) / double(state.iterations());
  bool waited = true;
  for (const CInstance* arrow : arrows) waited = waited && arrow->y == kHangingY && !arrow->marked;
  DestroyAll(arrows);
  const double aloneAfter = RoomStepSeconds(200);
  KeepOnlyTheTerrain(false);
  const double alone = (aloneBefore + aloneAfter) / 2;
  state.SetItemsProcessed(state.iterations() * kArrows);
  state.counters["us_per_step"] = (withArrows - alone) / kArrows * 1e6;
  state.counters["room_us_per_step"] = alone * 1e6;
  if (!waited) state.SkipWithError("an arrow moved or ended: it did not only wait");
}

BENCHMARK(BM_Projectiles_HundredWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
