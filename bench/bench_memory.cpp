// Pool allocation against the C heap for the small sizes the runtime uses most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/value.h"

namespace {

// One allocation and its free, back to back.
void BM_ManagedAllocFree(benchmark::State& state) {
  size_t size = static_cast<size_t>(state.range(0));
  MemoryManager_SetPooling(true);
  for (auto _ : state) {
    void* p = MEM_ALLOC(size);
    benchmark::DoNotOptimize(p);
    MEM_FREE(p);
  }
}
BENCHMARK(BM_ManagedAllocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(16384);

void BM_MallocFree(benchmark::State& state) {
  size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(16384);

// A burst of 1000 live blocks, then all freed: the pattern of building and
// dropping a list of strings.
constexpr int kBurst = 1000;

void BM_ManagedBurst(benchmark::State& state) {
  size_t size = static_cast<size_t>(state.range(0));
  MemoryManager_SetPooling(true);
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (void*& p : blocks) p = MEM_ALLOC(size);
    benchmark::DoNotOptimize(blocks.data());
    for (void* p : blocks) MEM_FREE(p);
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_ManagedBurst)->Arg(16)->Arg(64)->Arg(256);

void BM_UnpooledBurst(benchmark::State& state) {
  size_t size = static_cast<size_t>(state.range(0));
  MemoryManager_SetPooling(false);
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (void*& p : blocks) p = MEM_ALLOC(size);
    benchmark::DoNotOptimize(blocks.data());
    for (void* p : blocks) MEM_FREE(p);
  }
  MemoryManager_SetPooling(true);
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_UnpooledBurst)->Arg(16)->Arg(64)->Arg(256);

void BM_MallocBurst(benchmark::State& state) {
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(kBurst);
  for (auto _ : state) {
    for (void*& p : blocks) p = std::malloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (void* p : blocks) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_MallocBurst)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
