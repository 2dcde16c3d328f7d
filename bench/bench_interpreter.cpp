// The interpreter's instruction loop: fib(30) written in our assembler, run
// as recursive script calls, beside Lua 5.4 running the same function in the
// same session (the "lua_seconds" and "ratio_to_lua" counters): once on a
// code object made here, and once as a game runs it, through the client on
// a game file of our writer (BM_InterpreterFibThroughClient, the figure that
// counts).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/program.h"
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
                                   hex +
                                   "').decode()); print(a.bytecode.hex()); print(a.functions['fib'][0], "
                                   "a.functions['fib'][1]); print(*a.variables['n'])\"");
    std::vector<uint8_t> bytes;
    size_t at = 0;
    for (; at + 1 < out.size() && out[at] != '\n'; at += 2)
      bytes.push_back(uint8_t(std::stoi(out.substr(at, 2), nullptr, 16)));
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
  state.counters["instructions_per_second"] =
      benchmark::Counter(kInstructions * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lua_seconds"] = lua;
  state.counters["best_seconds"] = best;
  state.counters["ratio_to_lua"] = lua > 0 ? best / lua : 0;
}
BENCHMARK(BM_InterpreterFib30)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------------------
// Through the client

// The ways a game file's script reads its argument: the argument scope, the
// builtin variable argument0 read on self, and a local copy of it.
struct ArgumentForm {
  const char* label;
  const char* prologue;  // runs once on entry
  const char* read;      // pushes n
  const char* variable;  // the VARI entry of the name read
  int locals;            // of the script's code entry
};
const ArgumentForm kForms[] = {
    {"argument_scope", "", "push.v -13.n", R"({"name": "n", "kind": -13, "id": 0})", 0},
    {"argument0_on_self", "", "push.v self.argument0", R"({"name": "argument0", "kind": -6, "id": -6})", 0},
    {"local_copy", "push.v self.argument0\npop.v.v local.n\n", "push.v local.n",
     R"({"name": "argument0", "kind": -6, "id": -6}, {"name": "n", "kind": -7, "id": 0})", 1},
};

// Assembler lines as the text of a JSON string (they hold no quotes).
std::string JsonLines(std::string text) {
  for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "\\n");
  return "\"" + text + "\"";
}

// Calls of fib(kN) the game makes in one run: enough that the client's
// start (measured apart and taken off) weighs little.
constexpr int kClientCalls = 10;

// fib(kN) as a game file carries it; the room's creation code calls it
// `calls` times and writes the last result.
std::string FibGameDescription(const ArgumentForm& form, int calls) {
  const std::string n = form.read;
  const std::string fib = std::string(form.prologue) + n + "\npush.d 2\nset.d.v cmp=lt\nbf recurse\n" + n +
                          "\nret.v\nrecurse:\n" + n + "\npush.d 1\nsub.d.v\ncall.i fib argc=1\n" + n +
                          "\npush.d 2\nsub.d.v\ncall.i fib argc=1\nadd.v.v\nret.v\n";
  std::string room = "push.d 0\nconv.d.v\n";
  for (int i = 0; i < calls; ++i) room += "popz.v\npush.d " + std::to_string(kN) + "\nconv.d.v\ncall.i fib argc=1\n";
  room += "call.i show_debug_message argc=1\npopz.v\n";
  return std::string(R"({"header": {"bytecode_version": 15, "game_name": "fib"},
    "code": [{"name": "gml_Script_fib", "locals": )") +
         std::to_string(form.locals) + R"(, "asm": )" + JsonLines(fib) + R"(},
             {"name": "gml_Room_rm_fib_Create", "asm": )" +
         JsonLines(room) + R"(}],
    "code_locals": [{"code": "gml_Script_fib", "locals": ["n"]}],
    "variables": {"globals": 0, "instances": 2, "locals": 1, "entries": [)" +
         form.variable + R"(]},
    "scripts": [{"name": "fib", "code": "gml_Script_fib"}],
    "rooms": [{"name": "rm_fib", "creation_code": "gml_Room_rm_fib_Create"}]})";
}

// Processor seconds (user and system) that `command` and its children take.
double CpuSeconds(const std::string& command) {
  auto children = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  };
  const double before = children();
  Output(command + " > /dev/null 2>&1");
  return children() - before;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// VESK_BENCH_BUSY=n keeps n threads spinning beside the rounds (a player's
// busy machine).
class BusyThreads {
 public:
  BusyThreads() {
    const char* n = std::getenv("VESK_BENCH_BUSY");
    for (int i = 0, count = n != nullptr ? std::atoi(n) : 0; i < count; ++i)
      threads_.emplace_back([this] {
        volatile uint64_t x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
      });
  }
  ~BusyThreads() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  int Count() const { return int(threads_.size()); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// One round-robin window: each iteration is a round, the client's runs and
// then Lua's (the anchor's bench.lua fib), each a fresh process. Both sides
// count processor time, as the anchor does (os.clock): ours is the client's
// run of kClientCalls calls less its run of none, per call. The counters
// give the best and the median of the rounds' ratios.
void BM_InterpreterFibThroughClient(benchmark::State& state) {
  const ArgumentForm& form = kForms[state.range(0)];
  state.SetLabel(form.label);
  const std::string anchor = std::string(VESK_ANCHORS_DIR) + "/lua/bench.lua";
  if (!std::filesystem::exists(anchor) || Output("command -v lua5.4").empty()) {
    state.SkipWithError("needs lua5.4 and the anchors' lua/bench.lua");
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vesk_fib_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string clients[2];
  const std::string log = (dir / "out.log").string();
  for (int calls : {0, kClientCalls}) {
    const std::string spec = (dir / "fib.json").string(),
                      game = (dir / ("fib" + std::to_string(calls) + ".win")).string();
    std::ofstream(spec) << FibGameDescription(form, calls);
    Output("python3 '" + std::string(VESK_TOOLS_DIR) + "/containerwriter/__main__.py' '" + spec + "' '" + game + "'");
    clients[calls == 0 ? 0 : 1] = std::string("'") + VESK_CLIENT + "' -headless -game '" + game + "' -output '" + log +
                                  "'";
  }
  const std::string lua = "cd '" + std::string(VESK_ANCHORS_DIR) + "/lua' && lua5.4 bench.lua fib";
  BusyThreads busy;
  std::vector<double> ratios;
  double oursBest = 1e9, luaBest = 1e9;
  for (auto _ : state) {
    const double start = CpuSeconds(clients[0]);
    std::filesystem::remove(log);  // the client appends to its output file
    const double run = CpuSeconds(clients[1]);
    double result = 0;
    std::ifstream(log) >> result;
    const std::string luaOut = Output(lua);
    const size_t at = luaOut.find("seconds=");
    if (result != 832040 || at == std::string::npos) {
      state.SkipWithError(("fib did not run: " + Output("cat '" + log + "'") + luaOut).c_str());
      break;
    }
    const double ours = (run - start) / kClientCalls, luaSeconds = std::stod(luaOut.substr(at + 8));
    oursBest = std::min(oursBest, ours);
    luaBest = std::min(luaBest, luaSeconds);
    ratios.push_back(ours / luaSeconds);
  }
  std::filesystem::remove_all(dir);
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  state.counters["best_ratio"] = ratios.front();
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  state.counters["ours_best_ms"] = oursBest * 1e3;
  state.counters["lua_best_ms"] = luaBest * 1e3;
  state.counters["busy_threads"] = busy.Count();
  state.counters["load"] = LoadAverage();
}
// VESK_BENCH_ROUNDS sets the rounds (5 by default); bench/core_ratios.py
// runs one at a time between its other pairs.
int Rounds() {
  const char* rounds = std::getenv("VESK_BENCH_ROUNDS");
  return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 5;
}
BENCHMARK(BM_InterpreterFibThroughClient)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(Rounds());

}  // namespace
