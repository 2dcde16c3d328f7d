// Step-event dispatch over 1k and 10k instances against a plain loop doing
// the same work on the same instances.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/calls.h"
#include "core/code.h"
#include "core/objects.h"
#include "core/variables.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/object.h"

namespace {

// The work of one step event.
void StepWork(CInstance* self, CInstance*) { self->x += 1; }
const CompiledUnitEntry kStepUnit{"qel_Object_obj_bench_Step_0", StepWork, nullptr};

struct StepWorld {
  explicit StepWorld(int count) {
    Code_Variable_Init(0, 4);
    auto* object = new CObject(0);
    object->SetName("obj_bench");
    Object_Insert(object);
    CEvent* event = object->MakeEvent(EVENT_STEP, STEP_NORMAL);
    event->code = new CCode(-1, 0);
    event->code->compiled = &kStepUnit;
    event->name = "";
    ObjectLists_Build();
    for (int i = 0; i < count; ++i) {
      auto* instance = new CInstance(0, 0, 100001 + i, 0, true);
      Instance_MapInsert(instance->id, instance);
      InstanceList_InsertByDepth(Room_ActiveList(), instance);
      instances.push_back(instance);
    }
  }
  ~StepWorld() {
    Instance_DeleteAll();
    ObjectLists_Free();
    Object_FreeAll();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    Code_Variable_Free();
  }
  std::vector<CInstance*> instances;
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
