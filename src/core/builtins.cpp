#include "core/builtins.h"

#include <cstring>

#include "core/calls.h"
#include "core/memory.h"

namespace {

// Entries never move while a builtin runs: registration happens at start-up only.
BuiltinFunctionEntry* g_table = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;
constexpr int32_t kGrowth = 500;

const BuiltinFunctionEntry* g_running = nullptr;

// Names the running builtin for error reports until the call returns or unwinds.
class RunningScope {
 public:
  explicit RunningScope(const BuiltinFunctionEntry* entry) : saved_(g_running) { g_running = entry; }
  ~RunningScope() { g_running = saved_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  const BuiltinFunctionEntry* saved_;
};

// Argument arrays up to this size live on the bridge's stack.
constexpr int kInlineArgs = 16;

}  // namespace

void Builtin_Register(const char* name, BuiltinFunction fn, int32_t argc, bool flag) {
  if (g_count == g_capacity) {
    g_capacity += kGrowth;
    g_table = static_cast<BuiltinFunctionEntry*>(
        MEM_REALLOC(g_table, size_t(g_capacity) * sizeof(BuiltinFunctionEntry)));
  }
  BuiltinFunctionEntry& entry = g_table[g_count++];
  // Names are copied whole: the platform stubs include names of 64
  // characters and more, and a cut name could never be found.
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
  if (length > 0) std::memcpy(copy, name, length);
  copy[length] = '\0';
  entry.name = copy;
  entry.fn = fn;
  entry.argc = argc;
  entry.flag = flag;
  entry.reserved = -1;
}

int32_t Builtin_Find(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < g_count; ++i) {
    if (std::strcmp(g_table[i].name, name) == 0) return i;
  }
  return -1;
}

void Builtin_Rebind(const char* name, BuiltinFunction fn) {
  const int32_t index = Builtin_Find(name);
  if (index >= 0) g_table[index].fn = fn;
}

void Builtin_GetEntry(int32_t index, const char** name, BuiltinFunction* fn, int32_t* argc, bool* flag) {
  if (index < 0 || index >= g_count) return;
  const BuiltinFunctionEntry& entry = g_table[index];
  if (name) *name = entry.name;
  if (fn) *fn = entry.fn;
  if (argc) *argc = entry.argc;
  if (flag) *flag = entry.flag;
}

int32_t Builtin_Count() { return g_count; }
int32_t Builtin_Capacity() { return g_capacity; }

void Builtin_Free() {
  for (int32_t i = 0; i < g_count; ++i) MEM_FREE(const_cast<char*>(g_table[i].name));
  MEM_FREE(g_table);
  g_table = nullptr;
  g_count = 0;
  g_capacity = 0;
  g_running = nullptr;
}

const BuiltinFunctionEntry* Builtin_Running() { return g_running; }
const char* Builtin_RunningName() { return g_running ? g_running->name : ""; }

namespace {

// Copies the arguments into `array` as plain 16-byte copies: no reference
// is taken, the caller's values outlive the call. Copied as two 8-byte
// words, not one 16-byte one: the caller has usually just stored the
// payload, and a wider load would wait for that store to leave the store
// buffer instead of taking it straight from there.
[[gnu::always_inline]] inline void CopyArguments(RValue* array, int argc, RValue** args) {
  for (int i = 0; i < argc; ++i) {
    const RValue* source = args[i];
    array[i].i64 = source->i64;
    array[i].flags = source->flags;
    array[i].kind = source->kind;
  }
}

// The plain path: up to kInlineArgs arguments, copied onto this stack.
[[gnu::always_inline]] inline RValue& CallEntry(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other,
                                                RValue& result, int argc, RValue** args) {
  RValue array[kInlineArgs];
  CopyArguments(array, argc, args);
  RunningScope running(entry);
  BuiltinArgScope argumentTexts;  // texts the getters made live until the builtin returns
  entry->fn(result, self, other, argc < 0 ? 0 : argc, array);
  return result;
}

// More arguments than the plain path holds: copied into a heap array.
void CallEntryOnHeap(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other, RValue& result, int argc,
                     RValue** args) {
  RValue* array = static_cast<RValue*>(MEM_ALLOC(size_t(argc) * sizeof(RValue)));
  CopyArguments(array, argc, args);
  // The running entry is restored last on every path out, after the heap
  // array's free: with the restore ahead of a conditional free, GCC 12 at
  // -O2 sank the restore into the free's branch and dropped it from the
  // unwinding path, so after a fatal error had unwound the call, the failed
  // builtin still showed as running.
  RunningScope running(entry);
  struct HeapArgs {
    RValue* array;
    ~HeapArgs() { MEM_FREE(array); }
  } heapArgs{array};
  BuiltinArgScope argumentTexts;
  entry->fn(result, self, other, argc, array);
}

// Many arguments, or a call between the profiler's markers: kept out of the
// plain path.
[[gnu::noinline, gnu::cold]] RValue& CallEntryRare(const BuiltinFunctionEntry* entry, int32_t index, CInstance* self,
                                                   CInstance* other, RValue& result, int argc, RValue** args) {
  CallProfile_Run(CALL_PROFILE_BUILTIN, index, [&] {
    if (argc > kInlineArgs)
      CallEntryOnHeap(entry, self, other, result, argc, args);
    else
      CallEntry(entry, self, other, result, argc, args);
  });
  return result;
}

}  // namespace

RValue& Builtin_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                            RValue** args) {
  RValue_FreeToUndefined(&result);
  if (uint32_t(index) >= uint32_t(g_count)) return result;  // a negative index too
  const BuiltinFunctionEntry* entry = &g_table[index];
  if (CallProfile_Sampling() || argc > kInlineArgs) [[unlikely]]
    return CallEntryRare(entry, index, self, other, result, argc, args);
  return CallEntry(entry, self, other, result, argc, args);
}
