// The builtin being run, which argument getters and other messages name.
#include "core/builtins.h"

namespace {
const BuiltinFunctionEntry* g_running = nullptr;
}

const BuiltinFunctionEntry* Builtin_Running() { return g_running; }
const char* Builtin_RunningName() { return g_running != nullptr ? g_running->name : ""; }
void Builtin_SetRunning(const BuiltinFunctionEntry* entry) { g_running = entry; }
