// The builtin registry: every script-callable function of the runner lives in
// one growing table of fixed-size entries, registered by name at start-up and
// reached by index through the call bridge.
#pragma once

#include <cstddef>
#include <cstdint>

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
// leaves `result` undefined.
RValue& Builtin_CallByIndex(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index, RValue** args);
// The same for `argc` values in one array (the interpreter's stack): the
// builtin reads them where they lie. They must stay put until it returns.
RValue& Builtin_CallWithValues(CInstance* self, CInstance* other, RValue& result, int argc, int32_t index,
                               RValue* args);
