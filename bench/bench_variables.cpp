// Variable reads and writes by id: directly on one instance and through an
// object target; and reads spread over a crowd's instances, each read far
// from the last in memory, as a step's events read them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

// Instances of one object with 300 variables each (400 of them: about 2 MB
// of values), read in an order that jumps from instance to instance.
void BM_ReadAcrossACrowd(benchmark::State& state) {
  const auto kInstances = int32_t(state.range(0));
  constexpr int32_t kVariables = 300, kReads = 8192;
  Code_Variable_Init(0, kVariables);
  auto* object = new CObject(3);
  object->SetName("obj_bench");
  Object_Insert(object);
  std::vector<CInstance*> crowd;
  RValue v = RValue_MakeReal(1);
  for (int32_t i = 0; i < kInstances; ++i) {
    auto* instance = new CInstance(0, 0, 100000 + i, 3, true);
    Instance_MapInsert(instance->id, instance);
    InstanceList_InsertByDepth(Room_ActiveList(), instance);
    for (int32_t n = 0; n < kVariables; ++n)
      Variable_SetOnInstance(instance, VARIABLE_ID_BASE + n, ARRAY_INDEX_NONE, &v);
    crowd.push_back(instance);
  }
  struct Read {
    CInstance* instance;
    int32_t id;
  };
  std::vector<Read> reads;
  uint32_t seed = 12345;
  for (int32_t k = 0; k < kReads; ++k) {
    seed = seed * 1664525u + 1013904223u;
    reads.push_back({crowd[(seed >> 8) % uint32_t(kInstances)], VARIABLE_ID_BASE + int32_t((seed >> 20) % kVariables)});
  }
  RValue r = RValue_MakeUndefined();
  size_t at = 0;
  for (auto _ : state) {
    Variable_GetOnInstance(reads[at].instance, reads[at].id, ARRAY_INDEX_NONE, &r);
    at = at + 1 == reads.size() ? 0 : at + 1;
    benchmark::DoNotOptimize(r.real);
  }
  Instance_DeleteAll();
  Object_FreeAll();
  ZRObjectBase_FreePool();
  ObjectTable_Reset();
  Code_Variable_Free();
}
BENCHMARK(BM_ReadAcrossACrowd)->Arg(4)->Arg(400);

}  // namespace
