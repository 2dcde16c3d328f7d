// The builtin registry: every script-callable function of the runner lives in
// one growing table of fixed-size entries, registered by name at start-up and
// reached by index through the call bridge.
#pragma once

#include <cstdint>

#include "core/value.h"

struct CInstance;

// A builtin writes its result into `result`; it must not release its arguments.
using BuiltinFunction = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

struct BuiltinFunctionEntry {
  char name[64];
  BuiltinFunction fn;
  int32_t argc;  // -1: any count
  bool flag;
  int32_t reserved;
};

void Builtin_Register(const char* name, BuiltinFunction fn, int32_t argc, bool flag = true);
// The entry whose function is running (null outside builtins).
const BuiltinFunctionEntry* Builtin_Running();
// The name of the running builtin, for messages ("" outside builtins).
const char* Builtin_RunningName();
// Recorded by the call bridge around each builtin call (null when it ends).
void Builtin_SetRunning(const BuiltinFunctionEntry* entry);
