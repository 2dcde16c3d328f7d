// Calls between the game's code and the runner: the chain of running units
// that error reports print (and the script exception travelling along it),
// the callable ids that name anything game code can call, the compiled
// game's table of native units, and the profiler's markers around the call
// bridges.
#pragma once

#include <cstdint>

#include "core/value.h"

// ---------------------------------------------------------------------------
// The call stack
//
// The chain of running units that runtime errors print. Each compiled unit
// links a record on entry and keeps its current line up to date.

struct StackTraceRecord {
  const char* name;
  int32_t line;  // negative: no line known
  StackTraceRecord* next;
};

// One chain for the process: compiled units run on the main thread. Inline:
// every unit links and unlinks its record, in every event of every instance.
inline StackTraceRecord*& CallStack_Head() {
  static StackTraceRecord* head = nullptr;
  return head;
}

// The record compiled units keep in their own frame.
using CallStackRecord = StackTraceRecord;

// Fills `record` and makes it the head of the chain.
inline void CallStackRecord_Push(CallStackRecord* record, const char* name, int32_t line) {
  record->name = name;
  record->line = line;
  record->next = CallStack_Head();
  CallStack_Head() = record;
}
// The head becomes the record's caller.
inline void CallStackRecord_Pop(CallStackRecord* record) { CallStack_Head() = record->next; }

// Links itself on construction and unlinks on destruction.
class ScopedStackTrace {
 public:
  explicit ScopedStackTrace(const char* name, int32_t line = 0) : record_{name, line, CallStack_Head()} {
    CallStack_Head() = &record_;
  }
  ~ScopedStackTrace() { CallStack_Head() = record_.next; }
  ScopedStackTrace(const ScopedStackTrace&) = delete;
  ScopedStackTrace& operator=(const ScopedStackTrace&) = delete;
  void SetLine(int32_t line) { record_.line = line; }

 private:
  StackTraceRecord record_;
};

// A script exception of an object-script game on its way to its handler.
// Units and native routines do not unwind the native stack: while
// `unwinding` is set, every unit returns at once after the call it made,
// except the unit whose frame holds the handler, which resumes at the
// handler's offset with the exception value.
struct ScriptException {
  bool pending = false;                           // thrown and not yet finished by a catch block
  bool unwinding = false;                         // travelling to the handler
  const StackTraceRecord* resumeFrame = nullptr;  // the handler's unit frame
  int32_t resumeOffset = -1;                      // the handler's offset in that unit
  RValue value = RValue_MakeUndefined();          // the last thrown value (reference held)
};
ScriptException& Script_Exception();

// ---------------------------------------------------------------------------
// Callable ids
//
// Callable ids: one number for anything game code can call by name.
//   0 ..  99999   a builtin's table index
//   100000 + n    script n
//   499999        "script_execute" while game code runs interpreted
//   500000 + n    extension function n
//   -1            none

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

// ---------------------------------------------------------------------------
// The compiled game
//
// The compiled game: the record that binds the game's native units to the
// runner. The executable's start-up data fills it; the loader takes the code
// entry count and the call-stack chain from it and resolves its name tables.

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

struct BuiltinVariableEntry;

// A variable the compiled code names; `id` is filled at load, and so is
// `builtin` when the id names a builtin variable: its accessors are then
// reached without looking the table up on every access.
struct VariableNameEntry {
  const char* name;
  int32_t id;
  const BuiltinVariableEntry* builtin = nullptr;
};

// A builtin (or any callable) the compiled code calls; `slot` receives its
// callable id at load.
struct BuiltinSlotEntry {
  const char* name;
  int32_t slot;
};

// How many variables the code of one object's events names (what the files
// of those units declare, globals among them), so that the object's first
// instance can keep them in its first run of cells from the start.
struct ObjectVariableCount {
  const char* object;
  int32_t variables;
};

struct CompiledGameInfo {
  const uint8_t* container;         // embedded container, null when none
  uint32_t containerSize;           // including its 8-byte "FORM" header
  int32_t globalVariableCount;      // globals named by the compiled code
  int32_t instanceVariableCount;    // instance variables named by the compiled code
  int32_t unitCount;                // entries of `units`; the code entry count
  VariableNameEntry** variables;    // null-terminated
  BuiltinSlotEntry** builtinSlots;  // null-terminated
  const CompiledUnitEntry* units;   // the compiled-code table
  StackTraceRecord** callStackHead;
  // Run once the names are bound: the game checks its own tables against
  // the container's and the runner's (null: nothing to check).
  bool (*loadCheck)();
  // Per object by name, ended by a null name (null: none known).
  const ObjectVariableCount* objectVariables = nullptr;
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

// ---------------------------------------------------------------------------
// The profiler's markers
//
// The profiler's view of the call bridges: while a profiler samples, every
// builtin called through the bridge and every compiled script is bracketed
// with its markers (category 0 with the builtin's index, 1 with the script's).
// While it does not, the bridges pay one test of one flag.

inline constexpr int32_t CALL_PROFILE_BUILTIN = 0;
inline constexpr int32_t CALL_PROFILE_SCRIPT = 1;

struct CallProfiler {
  void (*begin)(int32_t category, int32_t id) = nullptr;
  void (*end)() = nullptr;
};

namespace call_profile_detail {
inline bool sampling = false;
inline CallProfiler profiler;
}  // namespace call_profile_detail

// Binds the markers; sampling stays off until the profiler switches it on.
void CallProfile_Bind(const CallProfiler& profiler);
// On only while markers are bound.
void CallProfile_SetSampling(bool on);
inline bool CallProfile_Sampling() { return call_profile_detail::sampling; }

// Begins a marker for its lifetime; the end runs on every way out, an
// unwinding error included. Only made while sampling.
class CallProfileMarker {
 public:
  CallProfileMarker(int32_t category, int32_t id) { call_profile_detail::profiler.begin(category, id); }
  ~CallProfileMarker() { call_profile_detail::profiler.end(); }
  CallProfileMarker(const CallProfileMarker&) = delete;
  CallProfileMarker& operator=(const CallProfileMarker&) = delete;
};

// Runs `call` between the markers (category, id) while sampling.
template <typename Call>
inline void CallProfile_Run(int32_t category, int32_t id, Call&& call) {
  if (CallProfile_Sampling()) [[unlikely]] {
    const CallProfileMarker marker(category, id);
    call();
    return;
  }
  call();
}
