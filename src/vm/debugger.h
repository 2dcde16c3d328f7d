// What a source-level debugger needs of the interpreter: the line table of
// each code entry, the breakpoint table that patches the break word into the
// code, and stepping by source line.
#pragma once

#include <cstdint>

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

// The remote debugger's side, bound by whoever serves it. While `connected`
// answers true the interpreter runs its loop with debugger support.
struct VMDebuggerHooks {
  bool (*connected)() = nullptr;
  // The game stands still at `frame`'s current instruction until this returns.
  void (*pause)(VMExecFrame* frame) = nullptr;
  // Evaluates a breakpoint condition; true when it holds (or fails).
  bool (*condition)(const uint8_t* code, int32_t length, VMExecFrame* frame) = nullptr;
};
VMDebuggerHooks& VM_DebuggerHooks();

// The call depth of the running code, counting every frame and nested call.
int32_t VM_CallDepth(const VMExecFrame* frame);
int32_t VM_FrameOffset(const VMExecFrame* frame);
CCode* VM_FrameCode(const VMExecFrame* frame);
