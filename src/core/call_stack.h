// The chain of running units that runtime errors print. Each compiled unit
// links a record on entry and keeps its current line up to date.
#pragma once

#include <cstdint>

struct StackTraceRecord {
  const char* name;
  int32_t line;  // negative: no line known
  StackTraceRecord* next;
};

StackTraceRecord*& CallStack_Head();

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
