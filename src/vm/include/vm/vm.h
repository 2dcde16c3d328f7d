// The bytecode interpreter: code entries whose code comes from the
// container's CODE chunk run here, on a private stack of typed slots.
//
// The runner hands over where the bytecode lies (Bytecode_SetSource) and the
// resolved occurrence chains of the FUNC and VARI chunks; the interpreter
// copies each entry's bytecode once, patches the copy (the file is never
// written), checks it, and runs it.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "platform/ports.h"

class Container;
class CCode;
struct CInstance;
struct ZRObjectBase;

// Where the bytecode of the loaded container lies. `container` lives as long
// as the game's data.
struct BytecodeSource {
  const Container* container = nullptr;
  uint32_t codeOffset = 0;  // CODE chunk body
  uint32_t codeLength = 0;
  uint32_t stringCount = 0;  // STRG: count and the position of its offset list
  uint32_t stringListOffset = 0;
  int32_t version = 0;       // bytecode version of the header
  uint32_t localsCount = 0;  // the variable chunk's locals: the slots of a run's own locals
};
void Bytecode_SetSource(const BytecodeSource& source);
// Forgets the source, the debug records and every resolved occurrence (a new
// container).
void Bytecode_Reset();

// The debug records of the code entries, from the debug side file beside the
// game file (`file` lives as long as the game's data). Each list holds one
// u32 per code index (as far as its length reaches): an offset into `file`,
// 0 for none.
// - Line tables ("DBGI"): a u32 byte size, then that many bytes of
//   {i32 code offset, i32 source position} in ascending code offset; the
//   position counts characters of the entry's source text.
// - Source texts ("SCPT"): the entry's source text, ending with a zero byte.
// An entry made for a code index takes both when the lists give them; a
// record that does not fit the file is left out.
struct BytecodeDebugRecords {
  const Container* file = nullptr;
  uint32_t lineTables = 0, lineTablesLength = 0;
  uint32_t sources = 0, sourcesLength = 0;
};
void Bytecode_SetDebugRecords(const BytecodeDebugRecords& records);
// The records in use: the side file they are read from (null without one).
const BytecodeDebugRecords& Bytecode_DebugRecords();

// Whether CODE record `index` carries bytecode.
bool Bytecode_EntryHasCode(int32_t index);

// Where the CODE chunk's body lies in the container.
struct CodeRange {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The scope of a variable reference that names an argument of the running
// script: its id is the argument number (bits 0-7) and how many enclosing
// functions to climb (bits 8-15), never a variable slot.
inline constexpr int32_t VM_SCOPE_ARGUMENT = -13;

// Occurrence chains. A function chain's operand words receive the callable
// id whole; a variable chain's keep their top 4 bits and take the id in the
// low 28. `name` is kept for the disassembler. Every occurrence must be an
// instruction inside `code`, visited once: a chain that leaves the code,
// comes back to an occurrence or counts more occurrences than the code holds
// throws ContainerError before it is followed any further.
void Bytecode_ResolveFunctionChain(const Container& file, const CodeRange& code, uint32_t first, uint32_t count,
                                   int32_t id, const char* name);
void Bytecode_ResolveVariableChain(const Container& file, const CodeRange& code, uint32_t first, uint32_t count,
                                   int32_t id, const char* name, bool newFormat);
// The code range of the source set with Bytecode_SetSource.
CodeRange Bytecode_Code();

// Installs the interpreter as the code entries' runner, the error report's
// source of the running code and the variable names' source of the running
// code entry.
void VM_Install();
// Start-up step "VM Init": clears the breakpoints.
void VM_Init();

// Runs `code` to completion. `args` are taken over (left undefined).
// `locals` null makes the run create its own.
void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result, ZRObjectBase* locals, int32_t argCount,
                 RValue* args);

// Called on every 4096th branch (the runner pumps its window messages).
#define VM_PORTS(PORT) PORT(everyBranches, nullptr, void())

struct VMServices {
  VM_PORTS(VESK_PORT_MEMBER)
};
VMServices& VM_Services();
// Ends every running interpreter frame at its next instruction.
void VM_AbortRun();

// "-trace": each run and script call writes its name to the debug console.
bool& VM_TraceScripts();
// Every buffer is disassembled to the debug console before its first run.
bool& VM_TraceDisassembly();

// The last interpreter error's text ("" when none since the last clear), and
// whether one happened: what the debugger's watch evaluation reads.
const char* VM_LastError();
bool VM_ErrorOccurred();
void VM_ClearError();
// Watch-evaluation mode: an error ends the evaluation instead of the game.
bool& VM_WatchEvaluation();

// Builtins of the interpreter ("debug_get_callstack").
void VM_RegisterBuiltins();
