#include "core/program/calls.h"

#include <cstring>

#include "core/builtins.h"
#include "core/program/code.h"

bool Callable_Resolve(const char* name, int32_t* id) {
  *id = CALLABLE_NONE;
  if (name == nullptr || name[0] == '\0') return false;
  if (const int32_t script = Script_Find(name); script >= 0) {
    *id = CALLABLE_SCRIPT_BASE + script;
    return true;
  }
  if (const int32_t extension = Extension_FindFunction(name); extension >= 0) {
    *id = CALLABLE_EXTENSION_BASE + extension;
    return true;
  }
  if (!GameCode_Mode().compiled && std::strcmp(name, "script_execute") == 0) {
    *id = CALLABLE_SCRIPT_EXECUTE_INTERPRETED;
    return true;
  }
  if (const int32_t builtin = Builtin_Find(name); builtin >= 0) {
    *id = builtin;
    return true;
  }
  return false;
}

namespace {

// A compiled script's call, out of line so that the other kinds reach
// their bridges with no frame of this one.
[[gnu::noinline]] RValue& CallScript(CInstance* self, CInstance* other, RValue& result, int argc, int32_t id,
                                     RValue** args) {
  RValue_FreeToUndefined(&result);
  const CScript* script = Script_Data(id - CALLABLE_SCRIPT_BASE);
  if (script != nullptr && script->compiled != nullptr && script->compiled->script != nullptr) {
    CallProfile_Run(CALL_PROFILE_SCRIPT, id - CALLABLE_SCRIPT_BASE,
                    [&] { script->compiled->script(self, other, result, argc, args); });
  }
  return result;
}

}  // namespace

RValue& Callable_Call(CInstance* self, CInstance* other, RValue& result, int argc, int32_t id, RValue** args) {
  if (id >= CALLABLE_EXTENSION_BASE) return ExtensionFunction_CallByIndex(self, other, result, argc, id, args);
  if (id >= CALLABLE_SCRIPT_BASE && id < CALLABLE_SCRIPT_EXECUTE_INTERPRETED)
    return CallScript(self, other, result, argc, id, args);
  return Builtin_CallByIndex(self, other, result, argc, id, args);
}
