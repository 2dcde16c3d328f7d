#include "core/program/code.h"

#include "core/diagnostics.h"
#include "core/value.h"

RValue* VM_Args = nullptr;
int32_t VM_ArgCount = 0;

namespace {

constexpr int kArgumentSlots = 16;
bool g_actionRelative = false;
uint32_t g_headerWord = 0;

void SetPointer(RValue* result, void* pointer) {
  RValue_FreeToUndefined(result);
  result->ptr = pointer;
  result->flags = 0;
  result->kind = VALUE_PTR;
}

bool GetArg0(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(0, i, r); }
bool SetArg0(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(0, i, v); }
bool GetArg1(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(1, i, r); }
bool SetArg1(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(1, i, v); }
bool GetArg2(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(2, i, r); }
bool SetArg2(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(2, i, v); }
bool GetArg3(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(3, i, r); }
bool SetArg3(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(3, i, v); }
bool GetArg4(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(4, i, r); }
bool SetArg4(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(4, i, v); }
bool GetArg5(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(5, i, r); }
bool SetArg5(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(5, i, v); }
bool GetArg6(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(6, i, r); }
bool SetArg6(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(6, i, v); }
bool GetArg7(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(7, i, r); }
bool SetArg7(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(7, i, v); }
bool GetArg8(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(8, i, r); }
bool SetArg8(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(8, i, v); }
bool GetArg9(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(9, i, r); }
bool SetArg9(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(9, i, v); }
bool GetArg10(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(10, i, r); }
bool SetArg10(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(10, i, v); }
bool GetArg11(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(11, i, r); }
bool SetArg11(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(11, i, v); }
bool GetArg12(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(12, i, r); }
bool SetArg12(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(12, i, v); }
bool GetArg13(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(13, i, r); }
bool SetArg13(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(13, i, v); }
bool GetArg14(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(14, i, r); }
bool SetArg14(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(14, i, v); }
bool GetArg15(CInstance*, int32_t i, RValue* r) { return ScriptArgs_GetArgumentN(15, i, r); }
bool SetArg15(CInstance*, int32_t i, RValue* v) { return ScriptArgs_SetArgumentN(15, i, v); }

}  // namespace

bool& Action_RelativeFlag() { return g_actionRelative; }
void ScriptArgs_SetHeaderWord(uint32_t word) { g_headerWord = word; }

bool ScriptArgs_GetRelative(CInstance*, int32_t, RValue* result) {
  RValue_AssignReal(result, g_actionRelative ? 1.0 : 0.0);
  return true;
}

bool ScriptArgs_GetArgument(CInstance*, int32_t arrayIndex, RValue* result) {
  RValue_FreeToUndefined(result);
  if (arrayIndex < 0 || arrayIndex >= VM_ArgCount || VM_Args == nullptr) {
    Error_Report("illegal access of argument, argument is not provided to script", true);
    return true;
  }
  RValue_Assign(result, &VM_Args[arrayIndex]);
  return true;
}

// The argument list has only as many slots as the count: a write past it is
// dropped rather than written beyond the caller's array.
bool ScriptArgs_SetArgument(CInstance*, int32_t arrayIndex, RValue* value) {
  const int32_t slot = arrayIndex >= 0 && arrayIndex < kArgumentSlots ? arrayIndex : 0;
  if (slot >= VM_ArgCount || VM_Args == nullptr) return false;
  RValue_SetIndexed(&VM_Args[slot], value, ARRAY_INDEX_NONE);
  return true;
}

bool ScriptArgs_GetArgumentN(int32_t n, int32_t arrayIndex, RValue* result) {
  if (n >= VM_ArgCount || VM_Args == nullptr) {
    RValue_FreeToUndefined(result);
    return true;
  }
  // RValue_GetIndexed releases what `result` held as it assigns.
  RValue_GetIndexed(result, &VM_Args[n], arrayIndex);
  return true;
}

bool ScriptArgs_SetArgumentN(int32_t n, int32_t arrayIndex, RValue* value) {
  if (n >= VM_ArgCount || VM_Args == nullptr) return false;
  RValue_SetIndexed(&VM_Args[n], value, arrayIndex);
  return true;
}

bool ScriptArgs_GetCount(CInstance*, int32_t, RValue* result) {
  RValue_AssignReal(result, VM_ArgCount);
  return true;
}

bool ScriptArgs_GetDebugMode(CInstance*, int32_t, RValue* result) {
  RValue_AssignReal(result, (g_headerWord & 1u) == 0 ? 1.0 : 0.0);
  return true;
}

bool ScriptArgs_GetPointerInvalid(CInstance*, int32_t, RValue* result) {
  SetPointer(result, reinterpret_cast<void*>(~uintptr_t{0}));
  return true;
}

bool ScriptArgs_GetPointerNull(CInstance*, int32_t, RValue* result) {
  SetPointer(result, nullptr);
  return true;
}

bool ScriptArgs_GetUndefined(CInstance*, int32_t, RValue* result) {
  RValue_FreeToUndefined(result);
  return true;
}

const ScriptArgsVariable kScriptArgsVariables[kScriptArgsVariableCount] = {
    {"argument_relative", ScriptArgs_GetRelative, nullptr},
    {"argument", ScriptArgs_GetArgument, ScriptArgs_SetArgument},
    {"argument0", GetArg0, SetArg0},
    {"argument1", GetArg1, SetArg1},
    {"argument2", GetArg2, SetArg2},
    {"argument3", GetArg3, SetArg3},
    {"argument4", GetArg4, SetArg4},
    {"argument5", GetArg5, SetArg5},
    {"argument6", GetArg6, SetArg6},
    {"argument7", GetArg7, SetArg7},
    {"argument8", GetArg8, SetArg8},
    {"argument9", GetArg9, SetArg9},
    {"argument10", GetArg10, SetArg10},
    {"argument11", GetArg11, SetArg11},
    {"argument12", GetArg12, SetArg12},
    {"argument13", GetArg13, SetArg13},
    {"argument14", GetArg14, SetArg14},
    {"argument15", GetArg15, SetArg15},
    {"argument_count", ScriptArgs_GetCount, nullptr},
    {"debug_mode", ScriptArgs_GetDebugMode, nullptr},
    {"pointer_invalid", ScriptArgs_GetPointerInvalid, nullptr},
    {"pointer_null", ScriptArgs_GetPointerNull, nullptr},
    {"undefined", ScriptArgs_GetUndefined, nullptr},
};
