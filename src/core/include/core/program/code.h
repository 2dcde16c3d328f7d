// Code entries: every piece of game code the runner can run (an object event,
// a script, a time line moment, creation code, a global initialiser) is a
// CCode. In a compiled game an entry points at its unit in the compiled-code
// table; with bytecode it holds a buffer for the interpreter. Also the script
// table and the argument list of the running script.
#pragma once

#include <string_view>
#include <cstdint>

#include "core/program/calls.h"
#include "core/value.h"
#include "platform/ports.h"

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

// What code entries need of the bytecode interpreter, which binds these
// itself (VM_Install). Unbound, bytecode entries have nothing to run.
#define CODE_INTERPRETER_PORTS(PORT)                                                                          \
  /* A buffer over the bytecode of CODE record `index` (filling the entry's */                                \
  /* name, text and header words), null when the index is outside the chunk. */                               \
  PORT(load, nullptr, VMBuffer*(CCode * code, int32_t index))                                                 \
  PORT(destroy, nullptr, void(VMBuffer * buffer))                                                             \
  PORT(execute, nullptr, void(CInstance * self, CInstance * other, CCode * code, RValue * result))            \
  /* As execute, for a script called with arguments (taken over). */                                          \
  PORT(executeWithArguments, nullptr,                                                                         \
       void(CInstance * self, CInstance * other, CCode * code, RValue * result, int32_t argc, RValue * args)) \
  /* Bytes of bytecode the buffer holds. */                                                                   \
  PORT(size, nullptr, int32_t(const VMBuffer* buffer))

struct CodeInterpreter {
  CODE_INTERPRETER_PORTS(VESK_PORT_MEMBER)
};
CodeInterpreter& Code_Interpreter();

class CCode {
 public:
  // `flag` 1 makes a kind-2 entry. A negative index is never linked.
  CCode(int32_t index, int32_t flag);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  int32_t kind;  // 1 ordinary, 2 made with flag 1, 3 a constant; <= 0 nothing to run
  int32_t references = 1;
  const char* text = "";
  uint8_t working[44] = {};
  RValue value;                   // the constant of a kind-3 entry (released with the entry)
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

// The native event unit that running `code` calls, null when it runs
// anything else (bytecode, a script's unit, a constant) or code does not run
// at all: a caller that runs the unit itself skips the dispatch below.
CompiledEventFunction Code_NativeEvent(const CCode* code);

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

// ---------------------------------------------------------------------------
// Scripts
//
// Scripts: the named, callable code units of the game, kept in one table
// indexed by script number and filled from the container's SCPT chunk.

struct CInstance;
struct CompiledUnitEntry;
class CCode;

class CScript {
 public:
  CScript() = default;
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Reads a script record {u32 name offset, u32 code index or source offset}.
  void Load(const uint8_t* record, const uint8_t* base);
  // Binds the script to its code: its compiled unit or a new bytecode entry.
  // False when the game has neither.
  bool Compile();
  CCode* GetCode() const { return code; }
  // The source text of a game that carries source, else "".
  const char* GetSource() const { return source != nullptr ? source : ""; }

  void* stream = nullptr;  // scrambled source stream; never present here
  CCode* code = nullptr;   // owned (bytecode mode)
  const CompiledUnitEntry* compiled = nullptr;
  int32_t codeIndex = -1;
  char* source = nullptr;  // managed copy (games with source text)
  const char* name = "";
  int32_t extra = 0;
};

// SCPT body: u32 count N, then N u32 offsets from `base` to script records
// (0: no script at that index). Replaces the previous table.
void Script_Load(const uint8_t* body, uint32_t length, const uint8_t* base);
// Deletes every script and the names; count 0 (shut-down).
void Script_Free();
// As Script_Free, before a new container is read.
void Script_Reset();

// Rises whenever a script is added, replaced or freed or gets other code:
// whoever keeps a script's code at hand looks again after a change. (Code
// that sets a script's `code` itself does so before anything runs it.)
namespace script_detail {
extern uint32_t generation;
}
inline uint32_t Script_Generation() { return script_detail::generation; }

int32_t Script_Count();
bool Script_Exists(int32_t index);
// "<undefined>" for an index without script.
const char* Script_GetName(int32_t index);
CScript* Script_Data(int32_t index);
// The highest index of a script named `name`, -1 when none.
int32_t Script_Find(const char* name);
int32_t Script_Find(std::string_view name);
// Whether the stored name is exactly `wanted`, read only as far as the two
// agree (a long `wanted` is not measured again).
bool Code_NameIs(const char* stored, std::string_view wanted);
// The script a code entry's locals belong to: the highest index whose code
// holds as many bytes of bytecode as the entry named `codeName` and does not
// share another entry's code. -1 when there is none.
int32_t Script_FindSameCode(const char* codeName);
// The name of that script, null when there is none (the variable names ask
// it for the locals of "qel_Script_<name>").
const char* Script_NameForCode(const char* codeName);

// The code indexes of the global initialisers (GLOB chunk: u32 count, then
// that many u32 code indexes). The list is used in place.
void Script_SetGlobalInitialisers(int32_t count, const uint8_t* indexes);

// Runs script `index` with `argc` values from `args`; the script consumes
// them (each reads undefined afterwards). False for an index without script.
bool Script_Run(int32_t index, CInstance* self, CInstance* other, int32_t argc, RValue* result, RValue* args);

// Binds every script to its code ("COMPILATION ERROR in Script: %s\n%s" and
// false on the first failure), then runs the global initialisers with self
// and other `global` (the global object). In object-script mode it then
// waits for a debugger that asked the game to wait at its start, and runs
// every script that does not share another's code (their top level defines
// the game's functions), with self and other `global`.
bool Script_Prepare(CInstance* global);
// What script preparation asks of the debugger: serve it until it releases
// the game, when it asked the game to wait at its start.
#define SCRIPT_PREPARE_PORTS(PORT) PORT(holdForDebugger, nullptr, void())

struct ScriptPrepareHooks {
  SCRIPT_PREPARE_PORTS(VESK_PORT_MEMBER)
};
ScriptPrepareHooks& Script_PrepareHooks();

// ---------------------------------------------------------------------------
// The running script's arguments
//
// The argument list of the running script and the builtin variables that read
// it (argument, argument0 .. argument15, argument_count), with the few fixed
// values of the same group (argument_relative, debug_mode, pointer_invalid,
// pointer_null, undefined).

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
