// The variable names at the client's start: the loaders hand every name the
// game's code uses to Code_Variable_Find, which adds the new ones and answers
// the known ones. Against std::unordered_map doing the same (one insertion
// and one lookup a name), over the number of names the game has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program.h"
#include "variable_names.h"

namespace {

constexpr int kNames = 3000;

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = VariableNames(kNames);
  return names;
}

void BM_VariableNamesAtStart(benchmark::State& state) {
  const auto& names = Names();
  for (auto _ : state) {
    Code_Variable_Init(0, 0);
    for (const std::string& name : names) benchmark::DoNotOptimize(Code_Variable_Find(name.c_str()));
    for (const std::string& name : names) benchmark::DoNotOptimize(Code_Variable_Find(name.c_str()));
    Code_Variable_Free();
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_VariableNamesAtStart);

void BM_VariableNamesAtStart_Std(benchmark::State& state) {
  const auto& names = Names();
  for (auto _ : state) {
    std::unordered_map<std::string, int32_t> map;
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(map.try_emplace(name, VARIABLE_ID_BASE + int32_t(map.size())).first->second);
    }
    for (const std::string& name : names) benchmark::DoNotOptimize(map.find(name)->second);
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_VariableNamesAtStart_Std);

}  // namespace
