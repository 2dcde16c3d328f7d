// Code entries: every piece of game code the runner can run (an object event,
// a script, a time line moment, creation code, a global initialiser) is a
// CCode. In a compiled game an entry points at its unit in the compiled-code
// table; with bytecode it holds a buffer for the interpreter.
#pragma once

#include <cstdint>

#include "core/value.h"

struct CInstance;
struct CompiledUnitEntry;
struct VMBuffer;
class CCode;

struct ZRObjectBase;

// Process-wide, set at load.
struct GameCodeMode {
  bool compiled = false;   // the compiled game's table is present
  bool bytecode = false;   // the container has a CODE chunk
  bool newFormat = false;  // bytecode version 15 and later
};
GameCodeMode& GameCode_Mode();

// "-oldexec": no game code runs, yet execution reports success.
void Code_SetExecutionDisabled(bool disabled);
bool Code_ExecutionDisabled();

// What code entries need of the bytecode interpreter; it installs itself.
// Without one, bytecode entries have nothing to run.
struct CodeInterpreter {
  // A buffer over the bytecode of CODE record `index` (filling the entry's
  // name, text and header words), null when the index is outside the chunk.
  VMBuffer* (*load)(CCode* code, int32_t index);
  void (*destroy)(VMBuffer* buffer);
  bool (*hasBytecode)(const VMBuffer* buffer);
  void (*execute)(CInstance* self, CInstance* other, CCode* code, RValue* result);
  // As execute, for a script called with arguments (taken over).
  void (*executeWithArguments)(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc,
                               RValue* args);
  // Bytes of bytecode the buffer holds.
  int32_t (*size)(const VMBuffer* buffer);
};
void Code_SetInterpreter(const CodeInterpreter* interpreter);
bool Code_InterpreterInstalled();

class CCode {
 public:
  // `flag` 1 makes a kind-2 entry. A negative index is never linked.
  CCode(int32_t index, int32_t flag);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  int32_t kind;        // 1 ordinary, 2 made with flag 1, 3 a constant; <= 0 nothing to run
  int32_t references = 1;
  const char* text = "";
  uint8_t working[44] = {};
  RValue value;        // the constant of a kind-3 entry (released with the entry)
  VMBuffer* buffer = nullptr;     // owned
  VMBuffer* debugInfo = nullptr;  // debug records
  const char* name = "";
  int32_t index;
  const CompiledUnitEntry* compiled = nullptr;
  uint16_t localsCount = 0;
  uint16_t argumentCount : 13 = 0;
  uint16_t argumentFlags : 3 = 0;
  int32_t sharesCode = 0;
  CCode* next = nullptr;  // the list of all code entries

 private:
  bool linked_ = false;
};

// The list of all linked code entries, newest first.
CCode* Code_ListHead();
int32_t Code_ListCount();

// The container's code count: the first capacity of the code table.
void Code_SetContainerCount(int32_t count);
// The first code index, since the last clear, that an entry named in a
// compiled game without a unit to run (-1 when none): the loader refuses it.
int32_t Code_FirstUnboundIndex();
void Code_ClearUnbound();
// Adds an entry for code index `index` (null when the game has neither
// compiled code nor bytecode, or for index -1); returns its position.
int32_t Code_AddEntry(int32_t index, int32_t flag);
// The entry at table position `i`, null outside.
CCode* Code_GetEntry(int32_t i);
int32_t Code_EntryCount();
// Deletes every entry of the table and frees it.
void Code_FreeTable();
// The linked entry named `name` (the newest when several share it), null
// when none.
CCode* Code_FindByName(const char* name);
// Bytes of bytecode an entry holds; 0 without bytecode.
int32_t Code_BytecodeSize(const CCode* code);

// The locals object of an interpreted call: `slotCount` unset slots, no
// scope link.
ZRObjectBase* Locals_Create(int32_t slotCount);

// Runs `code` on (self, other): a compiled unit, bytecode through the
// interpreter, or a kind-3 entry's constant copied into `result`. Clears the
// code-error flag first. Always true (also when execution is disabled).
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc);
// The same (inline: every event of every instance runs through them).
inline bool Code_ExecuteReport(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc) {
  return Code_Execute(self, other, code, result, argc);
}
inline bool Code_ExecuteWithResult(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc) {
  return Code_Execute(self, other, code, result, argc);
}
// Runs a script's bytecode with its arguments (each left undefined).
bool Code_ExecuteWithArguments(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc,
                               RValue* args);
