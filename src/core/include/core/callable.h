// Callable ids: one number for anything game code can call by name.
//   0 ..  99999   a builtin's table index
//   100000 + n    script n
//   499999        "script_execute" while game code runs interpreted
//   500000 + n    extension function n
//   -1            none
#pragma once

#include <cstdint>

#include "core/value.h"

struct CInstance;

inline constexpr int32_t CALLABLE_NONE = -1;
inline constexpr int32_t CALLABLE_SCRIPT_BASE = 100000;
inline constexpr int32_t CALLABLE_SCRIPT_EXECUTE_INTERPRETED = 499999;
inline constexpr int32_t CALLABLE_EXTENSION_BASE = 500000;

// Resolves `name` in this order: script, extension function, "script_execute"
// when game code runs interpreted, builtin. `*id` is -1 when nothing matches
// (and for a null or empty name).
bool Callable_Resolve(const char* name, int32_t* id);

// Calls whatever `id` names with the argument values `args` points at; the
// caller keeps ownership of the arguments. Builtins go through the builtin
// bridge, extension functions through theirs, scripts straight to their
// compiled function. An id that names nothing leaves `result` undefined.
RValue& Callable_Call(CInstance* self, CInstance* other, RValue& result, int argc, int32_t id, RValue** args);
