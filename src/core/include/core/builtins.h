// The native functions game code calls by callable id, each kind through its
// own bridge: the runner's builtins (the registry of every script-callable
// function of the runner, one growing table of fixed-size entries registered
// by name at start-up and reached by index through the call bridge; the
// getters a builtin reads its arguments with; the writers of its result), and
// the functions of the game's extension packages with the library functions
// game code defines. One section each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/program/calls.h"
#include "core/value.h"

struct CInstance;

// A builtin writes its result into `result`; it must not release its arguments.
// The bridges hand it the caller's own values where they can, so a builtin
// leaves them as they are unless its registration says it writes them (debug
// builds stop at a builtin that changes arguments it was not marked for).
using BuiltinFunction = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

enum class BuiltinArguments : uint8_t {
  kRead,     // only read
  kWritten,  // may change the caller's values (the object-script runtime's delete hooks)
};

struct BuiltinFunctionEntry {
  const char* name;  // a copy of the registered name, whatever its length
  BuiltinFunction fn;
  int32_t argc;  // -1: any count
  bool flag;
  BuiltinArguments arguments;
  int32_t reserved;
  int32_t plainFrom;  // the fewest values a call hands on the bridges' plain path (none for writers)
};

void Builtin_Register(const char* name, BuiltinFunction fn, int32_t argc, bool flag = true,
                      BuiltinArguments arguments = BuiltinArguments::kRead);

// One row of a builtin family's registration table. Families list their
// builtins in registration order (ids follow it) and register the table whole.
struct BuiltinSpec {
  const char* name;
  BuiltinFunction fn;
  int32_t argc;  // -1: any count
  bool flag = true;
  BuiltinArguments arguments = BuiltinArguments::kRead;
};
template <size_t N>
void Builtin_RegisterTable(const BuiltinSpec (&table)[N]) {
  for (const BuiltinSpec& spec : table) Builtin_Register(spec.name, spec.fn, spec.argc, spec.flag, spec.arguments);
}
// The entry whose function is running (null outside builtins).
const BuiltinFunctionEntry* Builtin_Running();
// The name of the running builtin, for messages ("" outside builtins).
const char* Builtin_RunningName();

// Replaces the function of the first entry named `name`; unknown names change nothing.
void Builtin_Rebind(const char* name, BuiltinFunction fn);
// Fills the outputs for an index below the count; other indexes leave them untouched.
void Builtin_GetEntry(int32_t index, const char** name, BuiltinFunction* fn, int32_t* argc, bool* flag);
// The index of the first entry named `name` (exact comparison), -1 when none.
int32_t Builtin_Find(const char* name);
int32_t Builtin_Count();
int32_t Builtin_Capacity();
// Frees the table (shut-down); count and capacity become 0.
void Builtin_Free();

// The call bridge of compiled code: releases `result` to undefined and calls
// the builtin at `index`, recorded as the running builtin, on the `argc`
// values that `args` points at. Values that lie in one array (as the game's
// units pass them) are handed on where they lie; others are copied into one
// (plain copies: the caller keeps them alive). An index outside the table
// leaves `result` undefined. Inline (below), with its uncommon calls out of line.
inline RValue& Builtin_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                                   RValue** args);
// The same for `argc` values in one array (the interpreter's stack): the
// builtin reads them where they lie. They must stay put until it returns.
inline RValue& Builtin_CallWithValues(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                                      RValue* args);

// ---------------------------------------------------------------------------
// Arguments
//
// Builtin argument getters: every builtin reads its arguments through these,
// which convert by the runtime's rules and report misuse naming the builtin.
// `index` is 0-based; messages print it 1-based.

int32_t Arg_PtrOrInt(RValue* args, int index);
bool Arg_Bool(RValue* args, int index);
uint32_t Arg_UInt32(RValue* args, int index);
int64_t Arg_Int64(RValue* args, int index);

// Arg_Int32, Arg_Real and Arg_Float read a plain real inline (the common
// case: ids, types, coordinates); every other kind and the reals that need a
// rule (NaN, infinities, out of range) take the general forms.
int32_t Arg_Int32AnyKind(RValue* args, int index);
double Arg_RealAnyKind(RValue* args, int index);
float Arg_FloatAnyKind(RValue* args, int index);
inline int32_t Arg_Int32(RValue* args, int index) {
  const RValue& v = args[index];
  if (v.kind == VALUE_REAL && v.real > -2147483649.0 && v.real < 2147483648.0) return static_cast<int32_t>(v.real);
  return Arg_Int32AnyKind(args, index);
}
inline double Arg_Real(RValue* args, int index) {
  const RValue& v = args[index];
  if (v.kind == VALUE_REAL && v.real - v.real == 0.0) return v.real;  // finite
  return Arg_RealAnyKind(args, index);
}
// Within the float range narrowing is the plain conversion.
inline float Arg_Float(RValue* args, int index) {
  constexpr double kLargestFloat = 3.4028234663852886e38;
  const RValue& v = args[index];
  if (v.kind == VALUE_REAL && v.real >= -kLargestFloat && v.real <= kLargestFloat) return static_cast<float>(v.real);
  return Arg_FloatAnyKind(args, index);
}
// The string's own text for strings; for numbers (and objects) a new
// managed-heap text of their text form, kept until the enclosing
// BuiltinArgScope closes.
const char* Arg_String(RValue* args, int index);

// Texts that Arg_String makes stay valid until the innermost open BuiltinArgScope
// closes: whoever runs a builtin opens one around the call. Texts made
// outside any scope are freed when the thread ends.
size_t BuiltinArgTexts_Mark();
void BuiltinArgTexts_ReleaseTo(size_t mark);
// How many texts this thread holds: read inline by every builtin call, so a
// call whose getters made no text costs no function call here.
extern constinit thread_local size_t t_builtinArgTextCount;

class BuiltinArgScope {
 public:
  BuiltinArgScope() : mark_(t_builtinArgTextCount) {}
  ~BuiltinArgScope() {
    if (t_builtinArgTextCount > mark_) BuiltinArgTexts_ReleaseTo(mark_);
  }
  BuiltinArgScope(const BuiltinArgScope&) = delete;
  BuiltinArgScope& operator=(const BuiltinArgScope&) = delete;

 private:
  size_t mark_;
};

// ---------------------------------------------------------------------------
// The bridges' plain path
//
// Inline in every caller, so that the common call reaches the builtin with
// no bridge frame between: a result that holds no reference, a builtin that
// only reads its values, at least as many values as it declares, lying in
// one array, and the profiler off. Every other call takes the out-of-line
// bridge, which handles each case.

namespace builtin_bridge_detail {

// The registry's table (entries never move while a builtin runs:
// registration happens at start-up only) and the running builtin.
extern BuiltinFunctionEntry* table;
extern int32_t count;
extern const BuiltinFunctionEntry* running;

RValue& CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index, RValue** args);
// A plain call of `entry` with values the inline path does not hand on
// itself: more than two, none, or values that need a copy.
RValue& CallEntry(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other, RValue& result, int argc,
                  RValue** args);
RValue& CallWithValues(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index, RValue* args);
#ifndef NDEBUG
// Runs the builtin and stops if it changed values it was not marked as writing.
void RunWatched(const BuiltinFunctionEntry* entry, RValue& result, CInstance* self, CInstance* other, int argc,
                RValue* args);
#endif

// Runs the builtin on the `argc` (at least 0) values at `args`, named as
// the running builtin until it returns or unwinds, with the texts its
// getters make released after it.
[[gnu::always_inline]] inline void Run(const BuiltinFunctionEntry* entry, CInstance* self, CInstance* other,
                                       RValue& result, int argc, RValue* args) {
  struct Restore {
    const BuiltinFunctionEntry* saved;
    ~Restore() { running = saved; }
  } const restore{running};
  running = entry;
  const BuiltinArgScope argumentTexts;
#ifdef NDEBUG
  entry->fn(result, self, other, argc, args);
#else
  RunWatched(entry, result, self, other, argc, args);
#endif
}

// The entry a call reaches on the plain path, or null when the call is an
// uncommon one (the index outside the table too: a negative one wraps).
[[gnu::always_inline]] inline const BuiltinFunctionEntry* PlainEntry(const RValue& result, int argc, int32_t index) {
  if (result.HoldsReference() || uint32_t(index) >= uint32_t(count) || CallProfile_Sampling()) return nullptr;
  const BuiltinFunctionEntry* entry = &table[index];
  return argc >= entry->plainFrom ? entry : nullptr;
}

// The bridges leave the result undefined before the call.
[[gnu::always_inline]] inline void MakeUndefined(RValue& result) {
  result.i64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
}

}  // namespace builtin_bridge_detail

// One or two values in one array (tested by the last one's place) are
// handed on here; the rest go on with the entry already found, so that
// the only call on this path is the builtin's.
inline RValue& Builtin_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                                   RValue** args) {
  namespace detail = builtin_bridge_detail;
  const BuiltinFunctionEntry* entry = detail::PlainEntry(result, argc, index);
  if (entry == nullptr) [[unlikely]]
    return detail::CallByIndex(self, other, result, argc, index, args);
  const uint32_t last = uint32_t(argc) - 1;  // no values wrap past every count
  if (last < 2 && args[last] == args[0] + last) [[likely]] {
    detail::MakeUndefined(result);
    detail::Run(entry, self, other, result, argc, args[0]);
    return result;
  }
  return detail::CallEntry(entry, self, other, result, argc, args);
}

inline RValue& Builtin_CallWithValues(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                                      RValue* args) {
  namespace detail = builtin_bridge_detail;
  const BuiltinFunctionEntry* entry = detail::PlainEntry(result, argc, index);
  if (entry != nullptr) [[likely]] {
    detail::MakeUndefined(result);
    detail::Run(entry, self, other, result, argc, args);
    return result;
  }
  return detail::CallWithValues(self, other, result, argc, index, args);
}

// ---------------------------------------------------------------------------
// Results
//
// Writing a builtin's result, and reading text arguments. The result may hold
// a reference from an earlier use: each writer releases it first.

inline void ResultClear(RValue& result) {
  if (result.HoldsReference()) RValue_Free(&result);
  result.i64 = 0;
  result.flags = 0;
}
inline void ResultReal(RValue& result, double x) {
  ResultClear(result);
  result.real = x;
  result.kind = VALUE_REAL;
}
inline void ResultBool(RValue& result, bool b) {
  ResultClear(result);
  result.real = b ? 1.0 : 0.0;
  result.kind = VALUE_BOOL;
}
inline void ResultPointer(RValue& result, void* pointer) {
  ResultClear(result);
  result.ptr = pointer;
  result.kind = VALUE_PTR;
}
inline void ResultUndefined(RValue& result) {
  ResultClear(result);
  result.kind = VALUE_UNDEFINED;
}
// A new string holding `text` (null gives the empty string).
inline void ResultText(RValue& result, const char* text) {
  ResultUndefined(result);
  RValue_CreateString(&result, text != nullptr ? text : "");
}
// A new string of `text` up to its first NUL, as every string record ends.
void ResultText(RValue& result, std::string_view text);
// A new string of `bytes`, which the caller knows hold no NUL (a text whose
// end it has found): copied without a search. `oneByte`: the caller knows
// too that every byte is below 0x80 (a piece of a one-byte text, a text it
// built of such characters), and the string is marked so
// (StringRef_IsOneByteText): the builtins then count its characters by its
// bytes. `standing`: it knows every character is one the builtins write back
// as its bytes stand (StringRef_IsStandingText).
void ResultBytes(RValue& result, std::string_view bytes, bool oneByte = false, bool standing = false);
// The string of `record` (from StringRef_Allocate, filled and ended), whose
// reference the result takes over.
inline void ResultRecord(RValue& result, StringRef* record) {
  ResultUndefined(result);
  result.str = record;
  result.kind = VALUE_STRING;
}

// The text of a string argument; the empty text when Arg_String gives none.
inline const char* ArgText(RValue* args, int index) {
  const char* text = Arg_String(args, index);
  return text != nullptr ? text : "";
}

// ---------------------------------------------------------------------------
// Extension functions
//
// Extensions: the functions of the game's extension packages, reached by
// callable ids from 500000 up through their own bridge, and the library
// functions that game code defines and calls by id. The package reader fills
// the function table; until it has, the table is empty and every lookup
// misses.

struct CInstance;

// A function of an extension package of the non-library kind.
using ExtensionNativeFunction = void (*)(RValue& result, int argc, RValue* args);

struct CExtensionFunction {
  const char* name = nullptr;                // not owned
  int32_t kind = -1;                         // 0 a library (DLL) function, 2 the other extension kind
  int32_t dllFunction = -1;                  // kind 0: the library function's definition id
  ExtensionNativeFunction native = nullptr;  // kind 2
};

// Appends a function; returns its index.
int32_t Extension_AddFunction(const CExtensionFunction& function);
// Places a function at index `id` (the package reader: ids come from the
// game file and need not be contiguous; the indexes between call nothing).
// A later function with the same id takes the slot, but the name search
// still finds each name in the order the functions were placed.
void Extension_PlaceFunction(int32_t id, const CExtensionFunction& function);
// Binds the library function definition that index `id` calls.
void Extension_SetLibraryFunction(int32_t id, int32_t dllFunction);
// Makes index `id` call a native function of the runner in place of a
// library's.
void Extension_SetNativeFunction(int32_t id, ExtensionNativeFunction native);
// The native function index `id` calls; null when it calls a library's or
// nothing.
ExtensionNativeFunction Extension_NativeFunction(int32_t id);
int32_t Extension_FunctionCount();
// Empties the table (shut-down, a new container).
void Extension_ClearFunctions();
// The index of the function named `name` across all packages, -1 when none.
int32_t Extension_FindFunction(const char* name);

// Calls extension function `index`; false when the index is out of range or
// the function is of neither kind.
bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result);
// Calls an extension function of the non-library kind.
bool Extension_CallByCallableId(int32_t index, int argc, RValue* args, RValue* result);
// Calls a library function definition (below): real 0 without
// calling for an unknown id or a count that differs from the definition.
void DLL_Call(int32_t id, int argc, RValue* args, RValue* result);

// The bridge of callable ids from 500000: copies the arguments by value into
// a fresh array, calls extension function id - 500000, releases the copies.
// `result` is not released before the call.
RValue& ExtensionFunction_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t id,
                                      RValue** args);

// ---------------------------------------------------------------------------
// Library functions
//
// Library functions defined by game code (external_define) and called by id
// (external_call). Libraries are looked up only in the game's folder, by the
// file-name part of the name the game gives.

// The game's folder is the game settings' (core/program/game.h); without
// one, no library is found.

inline constexpr int32_t DLL_MAX_ARGUMENTS = 16;

// Defines a function: `types` holds `argc` entries (1 a string, anything else
// a real); `calltype` 0 cdecl, 1 stdcall (the same on this platform). The
// definition id, or -1 when the library or the function cannot be found or
// the signature is not supported (more than 16 arguments, or more than 4 with
// a string): those two and a library that cannot be loaded are told on the
// consoles.
int32_t DLL_Define(const char* dll, const char* name, int32_t calltype, int32_t argc, const int32_t* types,
                   bool stringResult);
// The "-ext" switch: while set, every call answers real 0 without calling.
void DLL_SetCallsBlocked(bool blocked);
// A definition whose name contains "RegisterCallbacks" is called once, at
// once, with the runner's four entry points for libraries (the services
// bind them; unbound, such a definition is only defined).
using DLL_RegisterCallbacksFn = void (*)(void* postEvent, void* createMap, void* addReal, void* addString);
void DLL_SetCallbackEntryPoints(void* postEvent, void* createMap, void* addReal, void* addString);

// Unloads a library; its definitions then answer 0 without calling.
void DLL_Free(const char* dll);
// Unloads every library and forgets every definition (shut-down, tests).
void DLL_FreeAll();
