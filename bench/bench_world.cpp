// Step-event dispatch over 1k and 10k instances against a plain loop doing
// the same work on the same instances.
#include <benchmark/benchmark.h>

#include <vector>

#include "one_event_world.h"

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

}  // namespace
