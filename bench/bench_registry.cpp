// The cost of a builtin call from compiled code through the bridge.
#include <benchmark/benchmark.h>

#include "core/builtins.h"
#include "core/game_api.h"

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

// Builtin_CallByIndex with two real arguments, as compiled code calls it.
void BM_BuiltinCallByIndex(benchmark::State& state) {
  const int32_t index = RegisterAdd();
  RValue a = RValue_MakeReal(1), b = RValue_MakeReal(2);
  RValue* args[2] = {&a, &b};
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    Builtin_CallByIndex(nullptr, nullptr, result, 2, index, args);
    benchmark::DoNotOptimize(result.real);
    a.real += 1;
  }
}
BENCHMARK(BM_BuiltinCallByIndex);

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

}  // namespace
