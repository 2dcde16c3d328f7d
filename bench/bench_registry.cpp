// The cost of a builtin call from compiled code through the bridge, and of
// finding a builtin by name as the client's start does for every builtin slot.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/builtins.h"
#include "core/game_api.h"
#include "variable_names.h"

namespace {

void Add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_AssignReal(&result, args[0].real + args[1].real);
}

int32_t RegisterAdd() {
  static const int32_t index = [] {
    for (int i = 0; i < 600; ++i) Builtin_Register("bench_filler", Add, 2);
    Builtin_Register("bench_add", Add, 2);
    return Builtin_Find("bench_add");
  }();
  return index;
}

// Calls bench_add through `call` (given the result) over and over, the
// first argument changing each time.
template <typename Call>
void CallAdd(benchmark::State& state, RValue* first, Call call) {
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    call(result);
    benchmark::DoNotOptimize(result.real);
    first->real += 1;
  }
}

// Builtin_CallByIndex with two real arguments, as compiled code calls it.
void BM_BuiltinCallByIndex(benchmark::State& state) {
  const int32_t index = RegisterAdd();
  RValue a = RValue_MakeReal(1), b = RValue_MakeReal(2);
  RValue* args[2] = {&a, &b};
  CallAdd(state, &a, [&](RValue& result) { Builtin_CallByIndex(nullptr, nullptr, result, 2, index, args); });
}
BENCHMARK(BM_BuiltinCallByIndex);

// The same with the two values in one array, as the game's units lay them
// out: the bridge hands them on where they lie.
void BM_BuiltinCallByIndexOneArray(benchmark::State& state) {
  const int32_t index = RegisterAdd();
  RValue values[2] = {RValue_MakeReal(1), RValue_MakeReal(2)};
  RValue* args[2] = {&values[0], &values[1]};
  CallAdd(state, &values[0], [&](RValue& result) { Builtin_CallByIndex(nullptr, nullptr, result, 2, index, args); });
}
BENCHMARK(BM_BuiltinCallByIndexOneArray);

// The interpreter's bridge: the values on its stack.
void BM_BuiltinCallWithValues(benchmark::State& state) {
  const int32_t index = RegisterAdd();
  RValue values[2] = {RValue_MakeReal(1), RValue_MakeReal(2)};
  CallAdd(state, &values[0],
          [&](RValue& result) { Builtin_CallWithValues(nullptr, nullptr, result, 2, index, values); });
}
BENCHMARK(BM_BuiltinCallWithValues);

// The same call through the unit interface's typed wrapper.
game::Builtin bench_add{"bench_add"};

void BM_GameBuiltinCall(benchmark::State& state) {
  RegisterAdd();
  CompiledGame_Install(GameUnits_Info());
  CompiledGame_BindBuiltinSlots();
  double x = 0;
  for (auto _ : state) {
    game::Value v = bench_add(x, 2.0);
    benchmark::DoNotOptimize(v.Raw()->real);
    x += 1;
  }
}
BENCHMARK(BM_GameBuiltinCall);

// About as many builtins as the client registers.
constexpr int kBuiltinNames = 2600;

const std::vector<std::string>& BuiltinNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v = VariableNames(kBuiltinNames);
    for (const std::string& name : v) Builtin_Register(name.c_str(), Add, 2);
    return v;
  }();
  return names;
}

// Every name found once, against std::unordered_map holding the same names.
void BM_BuiltinFindByName(benchmark::State& state) {
  const auto& names = BuiltinNames();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(Builtin_Find(name.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kBuiltinNames);
}
BENCHMARK(BM_BuiltinFindByName);

void BM_BuiltinFindByName_Std(benchmark::State& state) {
  const auto& names = BuiltinNames();
  std::unordered_map<std::string, int32_t> map;
  for (const std::string& name : names) map.try_emplace(name, int32_t(map.size()));
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(map.find(name)->second);
  }
  state.SetItemsProcessed(state.iterations() * kBuiltinNames);
}
BENCHMARK(BM_BuiltinFindByName_Std);

}  // namespace
