#include "core/builtins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/program/calls.h"
#include "core/value/memory.h"
#include "name_list.h"

namespace builtin_bridge_detail {
BuiltinFunctionEntry* table = nullptr;
int32_t count = 0;
const BuiltinFunctionEntry* running = nullptr;
}  // namespace builtin_bridge_detail

namespace {

using builtin_bridge_detail::count;
using builtin_bridge_detail::table;

int32_t g_capacity = 0;
constexpr int32_t kGrowth = 500;
// The entries' names, by the same positions: each entry's name is its text
// here, and lookups by name go through the list's index.
NameList g_names;

// Argument arrays up to this size live on the bridge's stack.
constexpr int kInlineArgs = 16;

}  // namespace

void Builtin_Register(const char* name, BuiltinFunction fn, int32_t argc, bool flag, BuiltinArguments arguments) {
  if (count == g_capacity) {
    g_capacity += kGrowth;
    table = static_cast<BuiltinFunctionEntry*>(MEM_REALLOC(table, size_t(g_capacity) * sizeof(BuiltinFunctionEntry)));
  }
  BuiltinFunctionEntry& entry = table[count];
  // Names are copied whole: the platform stubs include names of 64
  // characters and more, and a cut name could never be found.
  entry.name = g_names.At(g_names.Append(name != nullptr ? name : ""));
  ++count;
  entry.fn = fn;
  entry.argc = argc;
  entry.flag = flag;
  entry.arguments = arguments;
  entry.reserved = -1;
  // Fewer values than declared, or a builtin that writes them, take the
  // uncommon path; folded into one count so the plain path makes one test.
  entry.plainFrom = arguments == BuiltinArguments::kRead ? (argc > 0 ? argc : 0) : INT32_MAX;
}

int32_t Builtin_Find(const char* name) { return g_names.IndexOf(name); }

void Builtin_Rebind(const char* name, BuiltinFunction fn) {
  const int32_t index = Builtin_Find(name);
  if (index >= 0) table[index].fn = fn;
}

void Builtin_GetEntry(int32_t index, const char** name, BuiltinFunction* fn, int32_t* argc, bool* flag) {
  if (index < 0 || index >= count) return;
  const BuiltinFunctionEntry& entry = table[index];
  if (name) *name = entry.name;
  if (fn) *fn = entry.fn;
  if (argc) *argc = entry.argc;
  if (flag) *flag = entry.flag;
}

int32_t Builtin_Count() { return count; }
int32_t Builtin_Capacity() { return g_capacity; }

void Builtin_Free() {
  g_names.Free();
  MEM_FREE(table);
  table = nullptr;
  count = 0;
  g_capacity = 0;
  builtin_bridge_detail::running = nullptr;
}

const BuiltinFunctionEntry* Builtin_Running() { return builtin_bridge_detail::running; }
const char* Builtin_RunningName() {
  const BuiltinFunctionEntry* entry = builtin_bridge_detail::running;
  return entry != nullptr ? entry->name : "";
}

namespace {

#ifndef NDEBUG
// Debug builds hold each builtin to its registration: one not marked as
// writing its arguments must leave the caller's values as it found them,
// since the bridges hand it those values themselves.
class ArgumentWatch {
 public:
  ArgumentWatch(const BuiltinFunctionEntry* entry, int argc, const RValue* args)
      : entry_(entry), args_(args), count_(argc > 0 && entry->arguments == BuiltinArguments::kRead ? argc : 0) {
    if (count_ > kInlineArgs) heap_.reset(new RValue[size_t(count_)]);
    if (count_ > 0) std::memcpy(static_cast<void*>(Before()), args, sizeof(RValue) * size_t(count_));
  }
  void Check() const {
    for (int i = 0; i < count_; ++i) {
      if (std::memcmp(&Before()[i], &args_[i], sizeof(RValue)) == 0) continue;
      std::fprintf(stderr, "builtin %s changed its argument %d: mark it as writing its arguments or leave them\n",
                   entry_->name, i + 1);
      std::abort();
    }
  }

 private:
  RValue* Before() const { return heap_ ? heap_.get() : const_cast<RValue*>(inline_); }
  const BuiltinFunctionEntry* entry_;
  const RValue* args_;
  int count_;
  RValue inline_[kInlineArgs];
  std::unique_ptr<RValue[]> heap_;
};
#endif

using builtin_bridge_detail::Run;

// Whether the values `args` points at, `last` + 1 of them, lie in one
// array, in order: then the builtin can read them there. The last is
// tested first: with up to two values that is the whole test.
bool InOneArray(uint32_t last, RValue* const* args) {
  RValue* const first = args[0];
  if (args[last] != first + last) return false;
  for (uint32_t i = 1; i < last; ++i)
    if (args[i] != first + i) return false;
  return true;
}

// Copies the arguments into `array` as plain 16-byte copies: no reference
// is taken, the caller's values outlive the call. Copied as two 8-byte
// words, not one 16-byte one: the caller has usually just stored the
// payload, and a wider load would wait for that store to leave the store
// buffer instead of taking it straight from there.
[[gnu::always_inline]] inline void CopyArguments(RValue* array, int argc, RValue* const* args) {
  for (int i = 0; i < argc; ++i) {
    const RValue* source = args[i];
    array[i].i64 = source->i64;
    array[i].flags = source->flags;
    array[i].kind = source->kind;
  }
}

// Values in no one array (or none), up to kInlineArgs of them: copied
// onto this stack, kept out of the plain path's frame.
[[gnu::noinline]] RValue& CallWithCopies(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other,
                                         RValue& result, int argc, RValue** args) {
  RValue array[kInlineArgs];
  CopyArguments(array, argc, args);
  Run(entry, self, other, result, argc, array);
  return result;
}

// The uncommon calls, kept out of the plain paths: between the profiler's
// markers, more values than this stack holds in no one array, fewer values
// than the builtin declares (it gets undefined for the missing ones), and
// builtins that write their arguments (a copy's changes go back to the
// caller's values). `pointers` or `values` holds the arguments.
[[gnu::noinline, gnu::cold]] RValue& CallEntryRare(const BuiltinFunctionEntry* entry, int32_t index, CInstance* self,
                                                   CInstance* other, RValue& result, int argc, RValue** pointers,
                                                   RValue* values) {
  if (argc < 0) argc = 0;
  if (values == nullptr && argc > 0 && InOneArray(uint32_t(argc) - 1, pointers)) values = pointers[0];
  const int size = entry->argc > argc ? entry->argc : argc;
  CallProfile_Run(CALL_PROFILE_BUILTIN, index, [&] {
    if (values != nullptr && size == argc) {
      Run(entry, self, other, result, argc, values);
      return;
    }
    RValue inlineArray[kInlineArgs];
    RValue* array = inlineArray;
    // The array's free runs on every way out, an unwinding error included.
    struct HeapArgs {
      RValue* array = nullptr;
      ~HeapArgs() { MEM_FREE(array); }
    } heapArgs;
    if (size > kInlineArgs) array = heapArgs.array = static_cast<RValue*>(MEM_ALLOC(size_t(size) * sizeof(RValue)));
    for (int i = 0; i < argc; ++i) array[i] = values != nullptr ? values[i] : *pointers[i];
    for (int i = argc; i < size; ++i) array[i] = RValue_MakeUndefined();
    Run(entry, self, other, result, argc, array);
    if (entry->arguments == BuiltinArguments::kWritten)
      for (int i = 0; i < argc; ++i) *(values != nullptr ? &values[i] : pointers[i]) = array[i];
  });
  return result;
}

// Whether a call of `entry` with `argc` values takes the uncommon path;
// a plain call has at least as many values as declared, and at least 0.
bool Uncommon(const BuiltinFunctionEntry* entry, int argc) { return CallProfile_Sampling() || argc < entry->plainFrom; }

}  // namespace

#ifndef NDEBUG
void builtin_bridge_detail::RunWatched(const BuiltinFunctionEntry* entry, RValue& result, CInstance* self,
                                       CInstance* other, int argc, RValue* args) {
  const ArgumentWatch watch(entry, argc, args);
  entry->fn(result, self, other, argc, args);
  watch.Check();
}
#endif

// The out-of-line bridges: every call the inline plain path leaves, each
// case taken in turn. A result that holds a reference is released first.
RValue& builtin_bridge_detail::CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                                           RValue** args) {
  RValue_FreeToUndefined(&result);
  if (uint32_t(index) >= uint32_t(count)) return result;  // a negative index too
  const BuiltinFunctionEntry* entry = &table[index];
  if (Uncommon(entry, argc)) return CallEntryRare(entry, index, self, other, result, argc, args, nullptr);
  return CallEntry(entry, self, other, result, argc, args);
}

RValue& builtin_bridge_detail::CallEntry(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other,
                                         RValue& result, int argc, RValue** args) {
  MakeUndefined(result);
  const uint32_t last = uint32_t(argc) - 1;  // no values wrap past every count
  if (last < uint32_t(kInlineArgs) && InOneArray(last, args)) {
    Run(entry, self, other, result, argc, args[0]);
    return result;
  }
  if (argc > kInlineArgs) return CallEntryRare(entry, int32_t(entry - table), self, other, result, argc, args, nullptr);
  return CallWithCopies(entry, self, other, result, argc, args);
}

RValue& builtin_bridge_detail::CallWithValues(CInstance* self, CInstance* other, RValue& result, int argc,
                                              int32_t index, RValue* args) {
  RValue_FreeToUndefined(&result);
  if (uint32_t(index) >= uint32_t(count)) return result;
  const BuiltinFunctionEntry* entry = &table[index];
  if (Uncommon(entry, argc)) return CallEntryRare(entry, index, self, other, result, argc, nullptr, args);
  Run(entry, self, other, result, argc, args);
  return result;
}
