// The compiled game: the record that binds the game's native units to the
// runner. The executable's start-up data fills it; the loader takes the code
// entry count and the call-stack chain from it and resolves its name tables.
#pragma once

#include <cstdint>

#include "core/call_stack.h"
#include "core/value.h"

struct CInstance;

// An object event, time line moment or creation code runs on (self, other).
using CompiledEventFunction = void (*)(CInstance* self, CInstance* other);
// A script also takes its arguments (pointers to values the caller keeps
// alive) and writes its result.
using CompiledScriptFunction = void (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);

// One entry of the compiled-code table, reached by code index. Exactly one of
// the two functions is set.
struct CompiledUnitEntry {
  const char* name;  // "qel_Script_..." or "qel_Object_..."
  CompiledEventFunction event;
  CompiledScriptFunction script;
};

// A variable the compiled code names; `id` is filled at load.
struct VariableNameEntry {
  const char* name;
  int32_t id;
};

// A builtin (or any callable) the compiled code calls; `slot` receives its
// callable id at load.
struct BuiltinSlotEntry {
  const char* name;
  int32_t slot;
};

struct CompiledGameInfo {
  const uint8_t* container;        // embedded container, null when none
  uint32_t containerSize;          // including its 8-byte "FORM" header
  int32_t globalVariableCount;     // globals named by the compiled code
  int32_t instanceVariableCount;   // instance variables named by the compiled code
  int32_t unitCount;               // entries of `units`; the code entry count
  VariableNameEntry** variables;   // null-terminated
  BuiltinSlotEntry** builtinSlots; // null-terminated
  const CompiledUnitEntry* units;  // the compiled-code table
  StackTraceRecord** callStackHead;
  // Run once the names are bound: the game checks its own tables against
  // the container's and the runner's (null: nothing to check).
  bool (*loadCheck)();
};

// Installs the record (null removes it). A record with a unit table puts game
// code in compiled mode.
void CompiledGame_Install(CompiledGameInfo* info);
CompiledGameInfo* CompiledGame_Info();

// The unit at code index `index`, null outside the table.
const CompiledUnitEntry* CompiledGame_Unit(int32_t index);
int32_t CompiledGame_UnitCount();

// Gives every variable-name entry the id `lookup` finds for its name. A name
// that finds none (-1) fails the load: "Error on load\nUnable to find variable
// %s\n" is shown as fatal, then the run ends (a game started by a game switch)
// or the process exits with code 1. Returns false when the load failed.
bool CompiledGame_BindVariables(int32_t (*lookup)(const char* name));
// Gives every builtin slot the callable id of its name; an unknown name fails
// the load as above with "Error on load\nUnable to find function %s\n".
bool CompiledGame_BindBuiltinSlots();
// Binds one slot made after the load bound the others (same failure).
bool CompiledGame_BindSlot(BuiltinSlotEntry* entry);
// Runs the record's load check; one that fails fails the load as above with
// "Error on load\nThe game's names do not match its container\n".
bool CompiledGame_RunLoadCheck();
// True once CompiledGame_BindBuiltinSlots has run for the installed record.
bool CompiledGame_SlotsBound();
