// Data-structure speed against the standard library: string-key map insert
// and find (10k keys), and list sort (100k reals).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "ds/containers.h"

namespace {

constexpr int kKeys = 10000;
constexpr int kReals = 100000;

std::vector<std::string> KeyTexts() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("player_" + std::to_string(i * 7919));
  return keys;
}

std::vector<RValue> KeyValues(const std::vector<std::string>& texts) {
  std::vector<RValue> values(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) RValue_CreateString(&values[i], texts[i].c_str());
  return values;
}

void BM_MapInsertFind_CDS(benchmark::State& state) {
  const auto texts = KeyTexts();
  auto keys = KeyValues(texts);
  const int buckets = int(state.range(0));
  for (auto _ : state) {
    CDS_Map map(buckets);
    for (int i = 0; i < kKeys; ++i) {
      RValue v = RValue_MakeReal(i);
      map.Add(&keys[size_t(i)], &v);
    }
    double sum = 0;
    for (int i = 0; i < kKeys; ++i) sum += map.Find(&keys[size_t(i)])->value.real;
    benchmark::DoNotOptimize(sum);
  }
  for (RValue& k : keys) RValue_FreeToUndefined(&k);
}
BENCHMARK(BM_MapInsertFind_CDS)->Arg(256)->Arg(16384)->Unit(benchmark::kMicrosecond);

// Finds alone in a map of 10,000 string keys with the default bucket count,
// beside Lua's table look-up (anchors/lua/bench.lua table).
void BM_MapFind_CDS(benchmark::State& state) {
  const auto texts = KeyTexts();
  auto keys = KeyValues(texts);
  CDS_Map map;
  for (int i = 0; i < kKeys; ++i) {
    RValue v = RValue_MakeReal(i);
    map.Add(&keys[size_t(i)], &v);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(&keys[i])->value.real);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  for (RValue& k : keys) RValue_FreeToUndefined(&k);
}
BENCHMARK(BM_MapFind_CDS);

void BM_MapInsertFind_Std(benchmark::State& state) {
  const auto texts = KeyTexts();
  for (auto _ : state) {
    std::unordered_map<std::string, double> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(texts[size_t(i)], i);
    double sum = 0;
    for (int i = 0; i < kKeys; ++i) sum += map.find(texts[size_t(i)])->second;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MapInsertFind_Std)->Unit(benchmark::kMicrosecond);

std::vector<double> Reals() {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  std::vector<double> v(kReals);
  for (double& x : v) x = d(rng);
  return v;
}

void BM_ListSort_CDS(benchmark::State& state) {
  const auto reals = Reals();
  CDS_List list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Clear();
    for (double x : reals) {
      RValue v = RValue_MakeReal(x);
      list.Add(&v);
    }
    state.ResumeTiming();
    list.Sort(true);
  }
}
BENCHMARK(BM_ListSort_CDS)->Unit(benchmark::kMillisecond);

void BM_ListSort_StdStable(benchmark::State& state) {
  const auto reals = Reals();
  std::vector<double> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = reals;
    state.ResumeTiming();
    std::stable_sort(v.begin(), v.end());
  }
}
BENCHMARK(BM_ListSort_StdStable)->Unit(benchmark::kMillisecond);

}  // namespace
