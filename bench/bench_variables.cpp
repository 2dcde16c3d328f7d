// Variable reads and writes by id: directly on one instance and through an
// object target.
#include <benchmark/benchmark.h>

#include "core/program.h"
#include "core/value.h"
#include "world/instance.h"

namespace {

struct SmallWorld {
  SmallWorld() {
    Code_Variable_Init(0, 32);
    auto* object = new CObject(3);
    object->SetName("obj_bench");
    Object_Insert(object);
    instance = new CInstance(0, 0, 100000, 3, true);
    Instance_MapInsert(instance->id, instance);
    InstanceList_InsertByDepth(Room_ActiveList(), instance);
    RValue v = RValue_MakeReal(1);
    for (int32_t id = 100000; id < 100032; ++id) Variable_SetOnInstance(instance, id, ARRAY_INDEX_NONE, &v);
  }
  ~SmallWorld() {
    Instance_DeleteAll();
    Object_FreeAll();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    Code_Variable_Free();
  }
  CInstance* instance;
};

void BM_ReadOnInstance(benchmark::State& state) {
  SmallWorld world;
  RValue r = RValue_MakeUndefined();
  int32_t id = 100000;
  for (auto _ : state) {
    Variable_GetOnInstance(world.instance, id, ARRAY_INDEX_NONE, &r);
    id = id == 100031 ? 100000 : id + 1;
    benchmark::DoNotOptimize(r.real);
  }
}
BENCHMARK(BM_ReadOnInstance);

void BM_WriteOnInstance(benchmark::State& state) {
  SmallWorld world;
  RValue v = RValue_MakeReal(2);
  int32_t id = 100000;
  for (auto _ : state) {
    Variable_SetOnInstance(world.instance, id, ARRAY_INDEX_NONE, &v);
    id = id == 100031 ? 100000 : id + 1;
  }
}
BENCHMARK(BM_WriteOnInstance);

void BM_ReadOnObjectTarget(benchmark::State& state) {
  SmallWorld world;
  RValue r = RValue_MakeUndefined();
  for (auto _ : state) {
    Variable_GetOnTarget(3, 100007, ARRAY_INDEX_NONE, &r);
    benchmark::DoNotOptimize(r.real);
  }
}
BENCHMARK(BM_ReadOnObjectTarget);

void BM_WriteOnObjectTarget(benchmark::State& state) {
  SmallWorld world;
  RValue v = RValue_MakeReal(2);
  for (auto _ : state) Variable_SetOnTarget(3, 100007, ARRAY_INDEX_NONE, &v);
}
BENCHMARK(BM_WriteOnObjectTarget);

void BM_ReadOnInstanceIdTarget(benchmark::State& state) {
  SmallWorld world;
  RValue r = RValue_MakeUndefined();
  for (auto _ : state) {
    Variable_GetOnTarget(100000, 100007, ARRAY_INDEX_NONE, &r);
    benchmark::DoNotOptimize(r.real);
  }
}
BENCHMARK(BM_ReadOnInstanceIdTarget);

}  // namespace
