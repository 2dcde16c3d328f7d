// Step-event dispatch over 1k and 10k instances against a plain loop doing
// the same work on the same instances; a find in the instance-id map over
// 1k and 100k ids against std::unordered_map finding the same ids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "one_event_world.h"
#include "world/hash_table.h"

namespace {

// The work of one step event.
void StepWork(CInstance* self, CInstance*) { self->x += 1; }
const CompiledUnitEntry kStepUnit{"qel_Object_obj_bench_Step_0", StepWork, nullptr};

// Instances of one object with that step event.
struct StepWorld : OneEventWorld {
  explicit StepWorld(int count) : OneEventWorld(EVENT_STEP, STEP_NORMAL, &kStepUnit, count) {}
};

void BM_StepDispatch(benchmark::State& state) {
  StepWorld world(int(state.range(0)));
  for (auto _ : state) HandleStep(STEP_NORMAL);
  benchmark::DoNotOptimize(world.instances.front()->x);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepDispatch)->Arg(1000)->Arg(10000);

void BM_StepPlainLoop(benchmark::State& state) {
  StepWorld world(int(state.range(0)));
  void (*volatile work)(CInstance*, CInstance*) = StepWork;
  for (auto _ : state) {
    for (CInstance* instance : world.instances) work(instance, instance);
  }
  benchmark::DoNotOptimize(world.instances.front()->x);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepPlainLoop)->Arg(1000)->Arg(10000);

// Ids as the runner hands them out (from 100001 on), in a shuffled order
// for the finds, so that neither map is read in the order it was filled.
// The map itself is measured: a world of 100k instances takes minutes to
// free, and Instance_Find is this find behind a test of the id's sign.
struct IdsToFind {
  explicit IdsToFind(int64_t count) {
    for (int32_t n = 0; n < count; ++n) held.push_back(100001 + n);
    sought = held;
    std::shuffle(sought.begin(), sought.end(), std::mt19937(11));
  }
  std::vector<int32_t> held, sought;
};

// One find a round, through the ids in turn. Each round starts a line of
// instructions: a find of a nanosecond or two is bound by how the loop
// falls into lines, which otherwise moves with any change to the code
// around it (the same find measured 1.5 and 1.85 ns from one build to the
// next), and builds would not compare.
template <typename Find>
[[gnu::noinline]] void FindInTurn(benchmark::State& state, const std::vector<int32_t>& sought, Find find) {
  size_t next = 0;
  for (auto _ : state) {
    asm volatile(".p2align 6");  // the round's first instruction at a line's start
    benchmark::DoNotOptimize(find(sought[next]));
    if (++next == sought.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_InstanceIdMapFind(benchmark::State& state) {
  const IdsToFind ids(state.range(0));
  CHash512<int32_t> map;
  for (int32_t id : ids.held) map.Insert(id, id);
  FindInTurn(state, ids.sought, [&](int32_t id) { return map.Find(id); });
}
BENCHMARK(BM_InstanceIdMapFind)->Arg(1000)->Arg(100000);

void BM_InstanceIdMapFindStdUnorderedMap(benchmark::State& state) {
  const IdsToFind ids(state.range(0));
  std::unordered_map<int32_t, int32_t> map;
  for (int32_t id : ids.held) map.emplace(id, id);
  FindInTurn(state, ids.sought, [&](int32_t id) { return map.find(id); });
}
BENCHMARK(BM_InstanceIdMapFindStdUnorderedMap)->Arg(1000)->Arg(100000);

}  // namespace
