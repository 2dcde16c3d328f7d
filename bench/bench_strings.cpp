// string_copy, string_pos and string_replace_all on a 10 KB UTF-8 text,
// against the std::string operations that do the same on bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "core/builtins.h"
#include "core/value.h"
#include "stdlib/stdlib.h"

namespace {

// About 10 KB of mixed ASCII, accented and CJK text.
const std::string& Text() {
  static const std::string text = [] {
    const std::string piece = "The caf\xC3\xA9 on the corner serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65; "
                              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0. ";
    std::string t;
    while (t.size() < 10 * 1024) t += piece;
    t += "NEEDLE at the end";
    return t;
  }();
  return text;
}

BuiltinFunction Find(const char* name) {
  static const bool registered = (InitMathFunctions(), true);
  (void)registered;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  return fn;
}

struct Args {
  RValue v[3];
  explicit Args(std::initializer_list<RValue> values) {
    int i = 0;
    for (const RValue& x : values) RValue_CopyConstruct(&v[i++], &x);
    for (; i < 3; ++i) v[i] = RValue_MakeUndefined();
  }
  ~Args() {
    for (RValue& x : v) RValue_FreeToUndefined(&x);
  }
};

RValue Str(const std::string& s) {
  RValue v = RValue_MakeUndefined();
  RValue_CreateString(&v, s.c_str());
  return v;
}

void Run(benchmark::State& state, const char* name, Args& args, int argc) {
  BuiltinFunction fn = Find(name);
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    BuiltinArgScope scope;
    fn(result, nullptr, nullptr, argc, args.v);
    benchmark::DoNotOptimize(result);
  }
  RValue_FreeToUndefined(&result);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}

void BM_StringCopy(benchmark::State& state) {
  // The last thousand characters: the walk to them crosses the whole text.
  RValue text = Str(Text());
  Args args{text, RValue_MakeReal(4500), RValue_MakeReal(1000)};
  RValue_FreeToUndefined(&text);
  Run(state, "string_copy", args, 3);
}

void BM_StdStringSubstr(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    benchmark::ClobberMemory();
    std::string copy = text.substr(text.size() - 2500, 2500);
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StringPos(benchmark::State& state) {
  RValue needle = Str("NEEDLE");
  RValue text = Str(Text());
  Args args{needle, text};
  RValue_FreeToUndefined(&needle);
  RValue_FreeToUndefined(&text);
  Run(state, "string_pos", args, 2);
}

void BM_StdStringFind(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // The text is re-read every time: the search cannot be hoisted out of the loop.
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(text.find("NEEDLE"));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StringReplaceAll(benchmark::State& state) {
  RValue text = Str(Text());
  RValue sub = Str("\xE6\x97\xA5\xE6\x9C\xAC");  // two CJK characters
  RValue with = Str("Japan");
  Args args{text, sub, with};
  RValue_FreeToUndefined(&text);
  RValue_FreeToUndefined(&sub);
  RValue_FreeToUndefined(&with);
  Run(state, "string_replace_all", args, 3);
}

void BM_StdStringReplaceAll(benchmark::State& state) {
  const std::string& text = Text();
  const std::string sub = "\xE6\x97\xA5\xE6\x9C\xAC";
  for (auto _ : state) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(sub, from)) != std::string::npos; from = at + sub.size()) {
      out.append(text, from, at - from);
      out.append("Japan");
    }
    out.append(text, from, std::string::npos);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_StringCopy);
BENCHMARK(BM_StdStringSubstr);
BENCHMARK(BM_StringPos);
BENCHMARK(BM_StdStringFind);
BENCHMARK(BM_StringReplaceAll);
BENCHMARK(BM_StdStringReplaceAll);

}  // namespace
