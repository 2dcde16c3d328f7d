// The object-script runtime: property get and set on an object of twenty
// properties, and a method call through JS_Call.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/builtins.h"
#include "core/program.h"
#include "objscript/js_runtime.h"
#include "objscript/objscript.h"

namespace {

// A started runtime over an empty game, kept for the whole run.
void StartRuntime() {
  static const bool started = [] {
    Code_Variable_Init(0, 0);
    ObjectScript_SetEnabled(true);
    Variable_CreateGlobalObject(0);
    JS_BindServices();
    JS_Runtime_Init();
    return true;
  }();
  (void)started;
}

ZRObjectBase* TwentyProperties() {
  ZRObjectBase* o = JS_NewObject();
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%d", i);
    RValue v = RValue_MakeReal(i);
    JS_Put(o, &v, JS_Id(name), false);
  }
  JS_SetOwnObject(JS_WellKnown().global, JS_Id("benchObject"), o, JS_ALL_ATTRIBUTES);
  return o;
}

void BM_PropertyGet(benchmark::State& state) {
  StartRuntime();
  ZRObjectBase* o = TwentyProperties();
  const int32_t id = JS_Id("p13");
  RValue out = RValue_MakeUndefined();
  for (auto _ : state) {
    JS_GetPropertyValue(o, &out, id);
    benchmark::DoNotOptimize(out.real);
  }
}
BENCHMARK(BM_PropertyGet);

void BM_PropertySet(benchmark::State& state) {
  StartRuntime();
  ZRObjectBase* o = TwentyProperties();
  const int32_t id = JS_Id("p13");
  RValue v = RValue_MakeReal(0);
  for (auto _ : state) {
    JS_Put(o, &v, id, false);
    v.real += 1;
  }
}
BENCHMARK(BM_PropertySet);

void Add(RValue& result, CInstance*, CInstance*, int, RValue* args) { ResultReal(result, args[0].real + 1); }

void BM_MethodCall(benchmark::State& state) {
  StartRuntime();
  ZRObjectBase* o = TwentyProperties();
  JS_AddMethod(o, "add", Add, 1);
  const int32_t id = JS_Id("add");
  RValue argument = RValue_MakeReal(1);
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    RValue method = RValue_MakeUndefined();
    JS_GetPropertyValue(o, &method, id);
    JS_Call(o, &result, method.obj, 1, &argument);
    benchmark::DoNotOptimize(result.real);
  }
}
BENCHMARK(BM_MethodCall);

}  // namespace
