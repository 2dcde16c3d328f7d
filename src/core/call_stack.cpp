#include "core/program/calls.h"

// One chain for the process: compiled units run on the main thread.
StackTraceRecord*& CallStack_Head() {
  static StackTraceRecord* head = nullptr;
  return head;
}

ScriptException& Script_Exception() {
  static ScriptException state;
  return state;
}
