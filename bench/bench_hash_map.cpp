// The open-addressing map against std::unordered_map, 10k keys.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "variable_names.h"

namespace {

constexpr int kKeys = 10000;

// Insertion runs from the runner's usual start capacity of 128 (seven
// doublings, each a fresh zeroed array) and from a capacity that needs none.

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = VariableNames(kKeys);
  return names;
}

const std::vector<int32_t>& Ids() {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < kKeys; ++i) v.push_back(100000 + i * 3);
    return v;
  }();
  return ids;
}

void BM_HashMapStrInsert(benchmark::State& state) {
  const auto& names = Names();
  for (auto _ : state) {
    CHashMap<const char*, int32_t> map(static_cast<int32_t>(state.range(0)));
    for (int i = 0; i < kKeys; ++i) map.Insert(names[i].c_str(), i);
    benchmark::DoNotOptimize(map.Count());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashMapStrInsert)->Arg(128)->Arg(32768);

void BM_StdMapStrInsert(benchmark::State& state) {
  const auto& names = Names();
  for (auto _ : state) {
    std::unordered_map<std::string_view, int32_t> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(names[i], i);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapStrInsert);

// Lookups with other pointers to the same texts, as a name table sees them.
void BM_HashMapStrFind(benchmark::State& state) {
  const auto& names = Names();
  std::vector<std::string> probes(names.begin(), names.end());
  CHashMap<const char*, int32_t> map(128);
  for (int i = 0; i < kKeys; ++i) map.Insert(names[i].c_str(), i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& p : probes) sum += *map.Find(p.c_str());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashMapStrFind);

void BM_HashMapStrFindIndex(benchmark::State& state) {
  const auto& names = Names();
  std::vector<std::string> probes(names.begin(), names.end());
  CHashMap<const char*, int32_t> map(128);
  for (int i = 0; i < kKeys; ++i) map.Insert(names[i].c_str(), i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& p : probes) sum += map.FindIndex(p.c_str());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashMapStrFindIndex);

void BM_StdMapStrFind(benchmark::State& state) {
  const auto& names = Names();
  std::vector<std::string> probes(names.begin(), names.end());
  std::unordered_map<std::string_view, int32_t> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(names[i], i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& p : probes) sum += map.find(p)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapStrFind);

void BM_HashMapIntInsert(benchmark::State& state) {
  const auto& ids = Ids();
  for (auto _ : state) {
    CHashMap<int32_t, int32_t> map(static_cast<int32_t>(state.range(0)));
    for (int i = 0; i < kKeys; ++i) map.Insert(ids[i], i);
    benchmark::DoNotOptimize(map.Count());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashMapIntInsert)->Arg(128)->Arg(32768);

void BM_StdMapIntInsert(benchmark::State& state) {
  const auto& ids = Ids();
  for (auto _ : state) {
    std::unordered_map<int32_t, int32_t> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(ids[i], i);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapIntInsert);

void BM_HashMapIntFind(benchmark::State& state) {
  const auto& ids = Ids();
  CHashMap<int32_t, int32_t> map(128);
  for (int i = 0; i < kKeys; ++i) map.Insert(ids[i], i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t id : ids) sum += *map.Find(id);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashMapIntFind);

void BM_StdMapIntFind(benchmark::State& state) {
  const auto& ids = Ids();
  std::unordered_map<int32_t, int32_t> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(ids[i], i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t id : ids) sum += map.find(id)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdMapIntFind);

// A text key's hash, its length measured first (the key read twice) against
// the hash read in one pass, for a variable's name, a line and a long text.
std::string TextKey(size_t length) {
  std::string key(length, 'k');
  for (size_t i = 0; i < length; ++i) key[i] = char('a' + i % 26);
  return key;
}

void BM_TextKeyHash_MeasuredFirst(benchmark::State& state) {
  const std::string key = TextKey(size_t(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(MurmurHash3_x86_32(key.c_str(), std::strlen(key.c_str()), 0));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextKeyHash_MeasuredFirst)->Arg(11)->Arg(200)->Arg(1 << 22);

void BM_TextKeyHash_OnePass(benchmark::State& state) {
  const std::string key = TextKey(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MurmurHash3_x86_32_Text(key.c_str(), 0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextKeyHash_OnePass)->Arg(11)->Arg(200)->Arg(1 << 22);

}  // namespace
