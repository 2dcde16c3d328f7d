// The argument list of the running script and the builtin variables that read
// it (argument, argument0 .. argument15, argument_count), with the few fixed
// values of the same group (argument_relative, debug_mode, pointer_invalid,
// pointer_null, undefined).
#pragma once

#include <cstdint>

#include "core/value.h"

struct CInstance;

// The running script's arguments: set by Script_Run and the interpreter's
// calls, restored when the script returns. Slot i holds argument i.
extern RValue* VM_Args;
extern int32_t VM_ArgCount;

// Set by action_set_relative; the event runner clears it for each event's code.
bool& Action_RelativeFlag();
// The first word of the game header: bit 0 set means a release build.
void ScriptArgs_SetHeaderWord(uint32_t word);

// Getters first release what `result` holds, then write the new value.
bool ScriptArgs_GetRelative(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_GetArgument(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_SetArgument(CInstance* self, int32_t arrayIndex, RValue* value);
bool ScriptArgs_GetArgumentN(int32_t n, int32_t arrayIndex, RValue* result);
bool ScriptArgs_SetArgumentN(int32_t n, int32_t arrayIndex, RValue* value);
bool ScriptArgs_GetCount(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_GetDebugMode(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_GetPointerInvalid(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_GetPointerNull(CInstance* self, int32_t arrayIndex, RValue* result);
bool ScriptArgs_GetUndefined(CInstance* self, int32_t arrayIndex, RValue* result);

// The variables in registration order (the head of the global group).
struct ScriptArgsVariable {
  const char* name;
  bool (*getter)(CInstance* self, int32_t arrayIndex, RValue* result);
  bool (*setter)(CInstance* self, int32_t arrayIndex, RValue* value);  // null: read-only
};
inline constexpr int kScriptArgsVariableCount = 23;
extern const ScriptArgsVariable kScriptArgsVariables[kScriptArgsVariableCount];
