// What a source-level debugger needs of the interpreter: the line table of
// each code entry, the breakpoint table that patches the break word into the
// code, and stepping by source line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "platform/ports.h"

class CCode;
struct VMExecFrame;

// Debug information of a code entry: ascending {code offset, source position}
// pairs and the source text they point into (both copied).
void VM_SetDebugInfo(CCode* code, const int32_t* pairs, int32_t pairCount, const char* source);

// The line of code offset `offset` of `code`, -1 without debug information;
// `sourceName` (when given) receives the name of a "#line " directive or null.
int32_t VM_SourceLine(CCode* code, int32_t offset, const char** sourceName);

// Line lookup over a table and a text (positions count UTF-8 characters).
struct DebugEntry;
const DebugEntry* DebugInfo_FindEntry(const DebugEntry* entries, int32_t count, int32_t offset);
// The line number, -1 without an entry or for a negative position. `nameOut`,
// when given, receives a new copy (free()) of a "#line " directive's name.
int32_t DebugInfo_SourceLine(const DebugEntry* entry, const char* source, char** nameOut);
// The text of the line holding the entry's position (a 1 KB buffer reused by
// the next call); "<unknown source line>" without an entry.
const char* DebugInfo_LineText(const DebugEntry* entry, const char* source);

// Breakpoints: up to 256 code words (addresses inside prepared buffers).
bool Breakpoint_Add(uint32_t* address, int32_t conditionLength, const uint8_t* condition);
int32_t Breakpoint_Find(const uint32_t* address);  // the entry, -1 when none
void Breakpoint_Remove(const uint32_t* address);
void Breakpoint_ClearAll();
void Breakpoint_ArmAll();
void Breakpoint_DisarmAll();
int32_t Breakpoint_Count();
// The word of `code` at byte offset `offset` (its buffer prepared), for the
// debugger to set breakpoints on; null outside the code.
uint32_t* VM_CodeWord(CCode* code, int32_t offset);

// Step modes: -1 none, 0 into, 1 over, 2 out.
struct StepState {
  int32_t mode = -1;
  const char* source = nullptr;  // the source text, line and depth where the step began
  int32_t line = -1;
  int32_t depth = 0;
  bool breakRequest = false;
};
StepState& VM_StepState();
// Whether stepping stops at an instruction on `line` of `source` at call
// depth `depth`.
bool Step_ShouldStop(const StepState& step, const char* source, int32_t line, int32_t depth);

// Whether code runs with the remote debugger's support (its loop, breakpoints
// and steps): the debugger sets it while it is connected and not running
// watch code of its own.
bool& VM_DebuggerAttached();

// The remote debugger's side, bound by whoever serves it.
#define VM_DEBUGGER_PORTS(PORT)                                                    \
  /* The game stands still at `frame`'s current instruction until this returns. */ \
  PORT(pause, nullptr, void(VMExecFrame * frame))                                  \
  /* Evaluates a breakpoint condition; true when it holds (or fails). */           \
  PORT(condition, nullptr, bool(const uint8_t* code, int32_t length, VMExecFrame* frame))

struct VMDebuggerHooks {
  VM_DEBUGGER_PORTS(VESK_PORT_MEMBER)
};
VMDebuggerHooks& VM_DebuggerHooks();

// The call depth of the running code, counting every frame and nested call.
int32_t VM_CallDepth(const VMExecFrame* frame);
int32_t VM_FrameOffset(const VMExecFrame* frame);
CCode* VM_FrameCode(const VMExecFrame* frame);

// ---------------------------------------------------------------------------
// What the remote debugger is shown of the interpreter

class DebugWriter;
struct ZRObjectBase;
struct CInstance;

// The identity under which a code entry is shown to the debugger (never an
// address): a breakpoint names a word as identity + byte offset.
uint64_t VM_CodeIdentity(const CCode* code);
// The code entries an identity plus offset names (every entry made for that
// code index, each with its own prepared copy), with the offset.
std::vector<CCode*> VM_CodesFromIdentity(uint64_t address, int32_t* offset);
// One code entry per code index that has one, in index order.
std::vector<CCode*> VM_CodeEntriesByIndex();
// Bytes of `code`'s bytecode (prepared for running), 0 when it has none.
int32_t VM_CodeSize(CCode* code);
// Whether an instruction of `code`'s bytecode starts at byte `offset`.
bool VM_IsInstructionStart(CCode* code, int32_t offset);

// The running interpreter frame; null when no bytecode runs.
VMExecFrame* VM_RunningFrame();
CInstance* VM_FrameSelf(const VMExecFrame* frame);
CInstance* VM_FrameOther(const VMExecFrame* frame);
ZRObjectBase* VM_FrameLocals(const VMExecFrame* frame);

// How a variable list of a locals object is written (by the debugger's views).
using DebugLocalsWriter = void (*)(DebugWriter& out, ZRObjectBase* locals, bool send);
// The interpreter call stack of `frame` (u32 0xFFFFFFFF when not `send`):
// u32 the running script's argument count and its arguments, then a counted
// list of levels, each u64 code identity, u32 pc, u32 self id, u32 other id,
// u32 argument count, the arguments and the level's locals.
void VM_WriteCallStack(DebugWriter& out, VMExecFrame* frame, bool send, DebugLocalsWriter locals);
// Step (mode 0 into, 1 over, 2 out; -1 none) from where `frame` stands; with
// no frame the step starts nowhere. Without debug information each
// instruction counts as a line of its own.
void VM_StartStep(VMExecFrame* frame, int32_t mode);
// Where stepping is measured at `frame`: the source text and line, or without
// debug information the code's buffer (as an identity) and the offset.
void VM_StepPosition(const VMExecFrame* frame, const char** source, int32_t* line);

// ---------------------------------------------------------------------------
// Code the debugger sends: watch expressions and breakpoint conditions

// Runs `size` bytes of bytecode that the debugger compiled (its variable and
// function operands already resolved) as code named "watch", with self and
// other as given and `strings` as the table its debugger-string pushes
// index. The code is checked as any code is; an error ends it quietly (no
// report, the game goes on). True with the result when it ran without error.
bool VM_EvaluateWatch(const uint8_t* code, int32_t size, const std::vector<std::string>& strings, CInstance* self,
                      CInstance* other, RValue* result);
// While watch code runs: entry `index` of its string table, null outside it.
const char* VM_DebuggerString(int32_t index);
