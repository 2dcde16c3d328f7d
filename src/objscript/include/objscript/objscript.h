// The object-script runtime: ECMAScript-style objects for games whose
// header sets the object-script flag. Its hook builtins are registered for
// every game; the runtime itself starts only for those games.
#pragma once

#include <cstddef>
#include <cstdint>

// Registers the hook builtins ("$PRINT", "@@typeof@@", "@@new@@" ...).
void JS_RegisterHooks();
// Builds the standard objects and fills the global object; once per load,
// when the header's object-script flag is set (the global object exists).
void JS_Runtime_Init();
// Binds the services the core asks of the runtime (callable test, calls of
// "dispose", accessors kept in global slots).
void JS_BindServices();
// Forgets the runtime's state before the object table is released.
void JS_Runtime_Shutdown();

// One resource of the game, for the global "resource" object.
struct JSResourceEntry {
  const char* name;
  int32_t index;
};
// Stores the "resource" object in the global object: one property per
// entry, in order (a later entry of the same name wins).
void JS_SetResourceObject(const JSResourceEntry* entries, size_t count);
