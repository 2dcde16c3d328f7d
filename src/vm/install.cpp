// How the runner reaches the interpreter: the code entries' runner, the
// error report's view of the running code, the variable names' running code
// entry, and the interpreter's builtins.
#include <string>

#include "core/value.h"
#include "core/builtins.h"
#include "core/program.h"
#include "core/diagnostics.h"
#include "vm/debugger.h"
#include "interp.h"
#include "vm/vm.h"

namespace {

VMBuffer* Load(CCode* code, int32_t index) { return Bytecode_LoadEntry(code, index); }
void Destroy(VMBuffer* buffer) { delete buffer; }
void Execute(CInstance* self, CInstance* other, CCode* code, RValue* result) {
  VM_ExecCode(code, self, other, result, nullptr, 0, nullptr);
}
void ExecuteWithArguments(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc, RValue* args) {
  VM_ExecCode(code, self, other, result, nullptr, argc, args);
}

int32_t Size(const VMBuffer* buffer) { return buffer != nullptr ? buffer->size : 0; }

const CodeInterpreter kInterpreter{Load, Destroy, Execute, ExecuteWithArguments, Size};

bool RunningCode(ErrorCodeLocation* out) {
  const VMExecFrame* frame = VM_CurrentFrame();
  if (frame == nullptr || frame->code == nullptr) return false;
  CCode* code = frame->code;
  out->codeName = code->name;
  const VMBuffer* buffer = code->buffer;
  out->hasDebugInfo = buffer != nullptr && buffer->debugCount > 0 && buffer->source != nullptr;
  if (out->hasDebugInfo) {
    const DebugEntry* entry = DebugInfo_FindEntry(buffer->debugEntries, buffer->debugCount, frame->current);
    out->line = VM_SourceLine(code, frame->current, &out->sourceName);
    out->lineText = DebugInfo_LineText(entry, buffer->source);
  }
  return true;
}

const char* RunningCodeName() {
  const VMExecFrame* frame = VM_CurrentFrame();
  return frame != nullptr && frame->code != nullptr ? frame->code->name : nullptr;
}

// debug_get_callstack(): the running units, innermost first, as texts
// ("name:line" when the line is known), then the number 0.
void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*) {
  int32_t count = 0;
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr; r = r->next) ++count;
  ResultUndefined(result);
  RValue zero = RValue_MakeReal(0);
  RValue_SetIndexed(&result, &zero, count);
  int32_t i = 0;
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr; r = r->next, ++i) {
    std::string text = r->name != nullptr ? r->name : "";
    if (r->line >= 0) text += ":" + std::to_string(r->line + 1);
    RValue item;
    RValue_CreateString(&item, text.c_str());
    RValue_SetIndexed(&result, &item, i);
    RValue_Destruct(&item);
  }
}

const BuiltinSpec kInterpreterBuiltins[] = {
    {"debug_get_callstack", F_DebugGetCallstack, 0},
};

}  // namespace

void VM_Install() {
  Code_Interpreter() = kInterpreter;
  Error_Names().runningCode = RunningCode;
  Code_Variable_Hooks().runningCodeName = RunningCodeName;
}

void VM_RegisterBuiltins() { Builtin_RegisterTable(kInterpreterBuiltins); }
