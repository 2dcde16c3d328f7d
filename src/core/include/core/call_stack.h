// The chain of running units that runtime errors print. Each compiled unit
// links a record on entry and keeps its current line up to date.
#pragma once

#include <cstdint>

#include "core/value.h"

struct StackTraceRecord {
  const char* name;
  int32_t line;  // negative: no line known
  StackTraceRecord* next;
};

StackTraceRecord*& CallStack_Head();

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
  bool pending = false;    // thrown and not yet finished by a catch block
  bool unwinding = false;  // travelling to the handler
  const StackTraceRecord* resumeFrame = nullptr;  // the handler's unit frame
  int32_t resumeOffset = -1;                      // the handler's offset in that unit
  RValue value = RValue_MakeUndefined();          // the last thrown value (reference held)
};
ScriptException& Script_Exception();
