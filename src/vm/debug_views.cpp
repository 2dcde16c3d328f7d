// The interpreter as the remote debugger sees it: code identities, the
// running frame and its call stack, and where a step begins.
#include <cstring>
#include <map>

#include "core/program.h"
#include "data/debug_writer.h"
#include "vm/debugger.h"
#include "interp.h"
#include "world/instance.h"

namespace {

constexpr int32_t kMaxNestedLevels = 100;

uint32_t InstanceId(const CInstance* instance) { return instance != nullptr ? uint32_t(instance->id) : 0; }

void WriteArguments(DebugWriter& out, const RValue* args, int32_t count) {
  out.U32(uint32_t(count));
  for (int32_t i = 0; i < count; ++i) RValue_WriteDebug(out, &args[i]);
}

// The debugger reads locals as an object's slots: a frame's slots (on the
// VM stack, or a borrowed object's) are lent to one view object, valid until
// the next view is asked for. Null without any.
ZRObjectBase* LocalsView(RValue* slots, int32_t count) {
  struct View : ZRObjectBase {
    View() : ZRObjectBase(0, VALUE_UNSET) {}
    ~View() override { slots = nullptr; }  // lent, not owned
  };
  static thread_local View view;
  if (slots == nullptr || count <= 0) return nullptr;
  view.slots = slots;
  view.slotCount = view.slotCapacity = count;
  return &view;
}

}  // namespace

void VM_StepPosition(const VMExecFrame* frame, const char** source, int32_t* line) {
  CCode* code = frame->code;
  VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  if (buffer != nullptr && buffer->source != nullptr && buffer->debugCount > 0) {
    *source = buffer->source;
    *line = VM_SourceLine(code, frame->current, nullptr);
  } else {
    *source = reinterpret_cast<const char*>(buffer);
    *line = frame->current;
  }
}

uint64_t VM_CodeIdentity(const CCode* code) {
  return code != nullptr && code->index >= 0 ? uint64_t(uint32_t(code->index) + 1) << 32 : 0;
}

std::vector<CCode*> VM_CodesFromIdentity(uint64_t address, int32_t* offset) {
  std::vector<CCode*> codes;
  *offset = int32_t(address & 0xFFFFFFFFu);
  const int64_t index = int64_t(address >> 32) - 1;
  if (index < 0) return codes;
  for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
    if (code->index == index) codes.push_back(code);
  }
  return codes;
}

std::vector<CCode*> VM_CodeEntriesByIndex() {
  std::map<int32_t, CCode*> byIndex;
  for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
    if (code->index >= 0) byIndex[code->index] = code;
  }
  std::vector<CCode*> codes;
  for (const auto& [index, code] : byIndex) codes.push_back(code);
  return codes;
}

int32_t VM_CodeSize(CCode* code) {
  VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  return buffer != nullptr && VMBuffer_Ready(buffer) ? buffer->size : 0;
}

bool VM_IsInstructionStart(CCode* code, int32_t offset) {
  VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  if (buffer == nullptr || !VMBuffer_Ready(buffer) || offset < 0 || offset >= buffer->size) return false;
  for (int32_t at = 0; at < buffer->size; at += Word_Length(Slot_Read<uint32_t>(buffer->code + at))) {
    if (at == offset) return true;
    if (at > offset) return false;
  }
  return false;
}

VMExecFrame* VM_RunningFrame() { return VM_CurrentFrame(); }
CInstance* VM_FrameSelf(const VMExecFrame* frame) { return frame->self; }
CInstance* VM_FrameOther(const VMExecFrame* frame) { return frame->other; }
ZRObjectBase* VM_FrameLocals(const VMExecFrame* frame) { return LocalsView(frame->localSlots, frame->localCount); }

void VM_WriteCallStack(DebugWriter& out, VMExecFrame* frame, bool send, DebugLocalsWriter locals) {
  if (!send) {
    out.U32(0xFFFFFFFFu);
    return;
  }
  WriteArguments(out, VM_Args, frame != nullptr ? VM_ArgCount : 0);
  const size_t countAt = out.BeginCount();
  uint32_t levels = 0;
  for (VMExecFrame* f = frame; f != nullptr; f = f->parent) {
    if (f != frame) {
      out.U64(VM_CodeIdentity(f->code));
      out.U32(uint32_t(f->current));
      out.U32(InstanceId(f->self));
      out.U32(InstanceId(f->other));
      // The arguments of an outer frame's innermost call lie after its record.
      if (f->callRecord == f->initialRecord) WriteArguments(out, f->args, f->argCount);
      else out.U32(0);
      locals(out, LocalsView(f->localSlots, f->localCount), true);
      ++levels;
    }
    uint8_t* end = f->stackBlock + f->stackSize;
    const VMCallRecord* record = f->callRecord;
    for (int32_t n = 0; record != nullptr && record != f->initialRecord && n < kMaxNestedLevels; ++n) {
      out.U64(VM_CodeIdentity(record->callerCode));
      out.U32(uint32_t(record->returnPc));
      out.U32(InstanceId(record->callerSelf));
      out.U32(InstanceId(record->callerOther));
      WriteArguments(out, reinterpret_cast<const RValue*>(end - record->callerArgsFromTop), record->callerArgCount);
      auto* caller = record->callerRecordFromTop >= 0
                         ? reinterpret_cast<VMCallRecord*>(end - record->callerRecordFromTop)
                         : nullptr;
      RValue* callerLocals = caller != nullptr
                                 ? VM_LocalsAfter(caller, record->callerStackLocals, record->callerLocalSlots)
                                 : record->callerLocalSlots;
      locals(out, LocalsView(callerLocals, record->callerLocalCount), true);
      ++levels;
      if (caller == nullptr) break;
      record = caller;
    }
  }
  out.EndCount(countAt, levels);
}

void VM_StartStep(VMExecFrame* frame, int32_t mode) {
  StepState& step = VM_StepState();
  step = StepState{};
  if (frame != nullptr) {
    VM_StepPosition(frame, &step.source, &step.line);
    step.depth = VM_CallDepth(frame);
  }
  step.mode = mode;
}
