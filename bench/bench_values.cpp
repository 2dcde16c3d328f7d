// Script values: copy, assignment and release by kind, and the binary
// operators of compiled code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/operators.h"
#include "core/value.h"

namespace {

RValue MakeString(const char* text) {
  RValue v = RValue_MakeUndefined();
  RValue_CreateString(&v, text);
  return v;
}

RValue MakeArray(int n) {
  RValue v = RValue_MakeUndefined();
  for (int i = 0; i < n; ++i) *RValue_ElementForWrite(&v, i) = RValue_MakeReal(i);
  return v;
}

// ---------------------------------------------------------------------------
// Copy construction and release (a temporary's whole life)

template <RValue (*Make)()>
void BM_CopyRelease(benchmark::State& state) {
  RValue source = Make();
  for (auto _ : state) {
    RValue copy;
    RValue_CopyConstruct(&copy, &source);
    benchmark::DoNotOptimize(copy);
    RValue_Destruct(&copy);
  }
  RValue_FreeToUndefined(&source);
}

RValue Real() { return RValue_MakeReal(3.25); }
RValue String() { return MakeString("a short text"); }
RValue Array() { return MakeArray(16); }

BENCHMARK(BM_CopyRelease<Real>)->Name("BM_CopyRelease/real");
BENCHMARK(BM_CopyRelease<String>)->Name("BM_CopyRelease/string");
BENCHMARK(BM_CopyRelease<Array>)->Name("BM_CopyRelease/array");

// Assignment over a value of the same kind (releases the old one first).
template <RValue (*Make)()>
void BM_Assign(benchmark::State& state) {
  RValue a = Make();
  RValue b = Make();
  RValue target = Make();
  bool flip = false;
  for (auto _ : state) {
    RValue_Assign(&target, flip ? &a : &b);
    flip = !flip;
    benchmark::DoNotOptimize(target);
  }
  RValue_FreeToUndefined(&a);
  RValue_FreeToUndefined(&b);
  RValue_FreeToUndefined(&target);
}

BENCHMARK(BM_Assign<Real>)->Name("BM_Assign/real");
BENCHMARK(BM_Assign<String>)->Name("BM_Assign/string");
BENCHMARK(BM_Assign<Array>)->Name("BM_Assign/array");

// Making and releasing a new string value.
void BM_StringCreateRelease(benchmark::State& state) {
  for (auto _ : state) {
    RValue v = MakeString("a short text");
    benchmark::DoNotOptimize(v);
    RValue_FreeToUndefined(&v);
  }
}
BENCHMARK(BM_StringCreateRelease);

// Its reference: a plain heap copy of the same text.
void BM_MallocCopyFree(benchmark::State& state) {
  const char* text = "a short text";
  for (auto _ : state) {
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    std::memcpy(copy, text, size);
    benchmark::DoNotOptimize(copy);
    std::free(copy);
  }
}
BENCHMARK(BM_MallocCopyFree);

// ---------------------------------------------------------------------------
// Binary operators

void BM_AddRealReal(benchmark::State& state) {
  RValue a = RValue_MakeReal(1.5);
  RValue b = RValue_MakeReal(2.25);
  for (auto _ : state) {
    RValue r;
    RValue_Add(&r, &a, &b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddRealReal);

void BM_MulInt32Int64(benchmark::State& state) {
  RValue a = RValue_MakeInt32(7);
  RValue b = RValue_MakeInt64(3);
  for (auto _ : state) {
    RValue r;
    RValue_Mul(&r, &a, &b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MulInt32Int64);

void BM_AddIntConstant(benchmark::State& state) {
  RValue a = RValue_MakeInt32(7);
  for (auto _ : state) {
    RValue r;
    RValue_AddInt(&r, &a, 1);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddIntConstant);

void BM_AddStringString(benchmark::State& state) {
  RValue a = MakeString("player_");
  RValue b = MakeString("name");
  for (auto _ : state) {
    RValue r;
    RValue_Add(&r, &a, &b);
    benchmark::DoNotOptimize(r);
    RValue_FreeToUndefined(&r);
  }
  RValue_FreeToUndefined(&a);
  RValue_FreeToUndefined(&b);
}
BENCHMARK(BM_AddStringString);

}  // namespace
