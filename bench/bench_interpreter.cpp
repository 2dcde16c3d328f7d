// The interpreter's instruction loop: fib(30) written in our assembler, run
// as recursive script calls, beside Lua 5.4 running the same function in the
// same session (the "lua_seconds" and "ratio_to_lua" counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/callable.h"
#include "core/code.h"
#include "core/container.h"
#include "core/script.h"
#include "core/variables.h"
#include "vm/interp.h"
#include "vm/vm.h"

namespace {

const char* kFib = R"(
    push.v -13.n
    push.d 2
    set.d.v cmp=lt
    bf recurse
    push.v -13.n
    ret.v
  recurse:
    push.v -13.n
    push.d 1
    sub.d.v
    call.i fib argc=1
    push.v -13.n
    push.d 2
    sub.d.v
    call.i fib argc=1
    add.v.v
    ret.v
)";

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The fib script, assembled by the writer's assembler and resolved as the
// loader resolves a game file's chains.
struct FibGame {
  FibGame() {
    std::string hex;
    for (unsigned char c : std::string(kFib)) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    const std::string out = Output(std::string("python3 -c \"import sys; sys.path.insert(0, '") + VESK_TOOLS_DIR +
                                   "/containerwriter'); from assembler import assemble; a = assemble(bytes.fromhex('" +
                                   hex + "').decode()); print(a.bytecode.hex()); print(a.functions['fib'][0], "
                                   "a.functions['fib'][1]); print(*a.variables['n'])\"");
    std::vector<uint8_t> bytes;
    size_t at = 0;
    for (; at + 1 < out.size() && out[at] != '\n'; at += 2) bytes.push_back(uint8_t(std::stoi(out.substr(at, 2), nullptr, 16)));
    std::vector<int> offsets;
    for (size_t i = at; i < out.size();) {
      size_t end;
      offsets.push_back(std::stoi(out.substr(i), &end));
      i += end;
      while (i < out.size() && (out[i] == ' ' || out[i] == '\n')) ++i;
    }
    file = std::make_unique<Container>(bytes);
    VM_Install();
    Bytecode_Reset();
    const CodeRange code{0, uint32_t(bytes.size())};  // the file is the code alone
    for (size_t k = 0; k < 2 && k < offsets.size(); ++k)
      Bytecode_ResolveFunctionChain(*file, code, uint32_t(offsets[k]), 1, CALLABLE_SCRIPT_BASE, "fib");
    for (size_t k = 2; k < offsets.size(); ++k)
      Bytecode_ResolveVariableChain(*file, code, uint32_t(offsets[k]), 1, 0, "n", true);
    // One script, "fib", running these bytes.
    table = {1, 0, 0, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 'f', 'i', 'b', 0};
    Script_Load(table.data(), 16, table.data());
    entry = new CCode(-1, 0);
    entry->name = "gml_Script_fib";
    auto* buffer = new VMBuffer;
    buffer->fileCode = file->Base();
    buffer->size = int32_t(file->Size());
    entry->buffer = buffer;
    Script_Data(0)->code = entry;
  }
  ~FibGame() {
    Script_Free();
    Bytecode_Reset();
  }
  std::unique_ptr<Container> file;
  std::vector<uint8_t> table;
  CCode* entry = nullptr;
};

constexpr int kN = 30;
// Instructions per call: 6 on the n < 2 path, 14 on the other.
constexpr double kInstructions = 1346269.0 * 6 + 1346268.0 * 14;

double LuaSeconds() {
  static const double seconds = [] {
    const std::string out = Output(
        "lua5.4 -e 'local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
        "local best = 1e9 for i = 1, 5 do local t = os.clock() fib(30) best = math.min(best, os.clock() - t) end "
        "print(best)'");
    return out.empty() ? 0.0 : std::stod(out);
  }();
  return seconds;
}

void BM_InterpreterFib30(benchmark::State& state) {
  FibGame game;
  // Both sides: the best of five runs, so that a busy machine weighs alike.
  const double lua = LuaSeconds();
  double best = 1e9;
  for (auto _ : state) {
    RValue argument = RValue_MakeReal(kN);
    RValue result = RValue_MakeUndefined();
    // Processor time, as Lua's os.clock measures it.
    const std::clock_t start = std::clock();
    Script_Run(0, nullptr, nullptr, 1, &result, &argument);
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    best = std::min(best, seconds);
    if (result.real != 832040) state.SkipWithError("fib(30) is not 832040");
    benchmark::DoNotOptimize(result);
  }
  state.counters["instructions_per_second"] = benchmark::Counter(kInstructions * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lua_seconds"] = lua;
  state.counters["best_seconds"] = best;
  state.counters["ratio_to_lua"] = lua > 0 ? best / lua : 0;
}
BENCHMARK(BM_InterpreterFib30)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
