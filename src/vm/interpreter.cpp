// The instruction loop, the frame of one run, the VM stack and its growth,
// and the error exit.
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "core/program.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "platform/process.h"
#include "vm/debugger.h"
#include "vm/disassembler.h"
#include "interp.h"
#include "vm/vm.h"

namespace {

constexpr int32_t kStackBlockSize = 32768;
constexpr int32_t kStackGrowth = 16384;
// Deep recursion ends with an error instead of taking all memory.
constexpr int32_t kStackLimit = 16 * 1024 * 1024;

VMExecFrame* g_current = nullptr;
bool g_trace = false;
bool g_traceDisassembly = false;
bool g_watch = false;
bool g_errorOccurred = false;
char g_lastError[1024] = "";

// Free 32 KB stack blocks for the next runs. Blocks are 16-byte aligned, so
// that the values on the stack are.
// The pool lives for the whole process (its blocks stay reachable).
std::vector<uint8_t*>& BlockPool() {
  static auto* pool = new std::vector<uint8_t*>;
  return *pool;
}

uint8_t* NewBlock(int32_t size) { return static_cast<uint8_t*>(::operator new(size_t(size), std::align_val_t(16))); }
void DeleteBlock(uint8_t* block) { ::operator delete(block, std::align_val_t(16)); }

uint8_t* TakeBlock() {
  if (!BlockPool().empty()) {
    uint8_t* block = BlockPool().back();
    BlockPool().pop_back();
    return block;
  }
  return NewBlock(kStackBlockSize);
}

void GiveBlock(uint8_t* block, int32_t size) {
  if (size == kStackBlockSize && BlockPool().size() < 64) BlockPool().push_back(block);
  else DeleteBlock(block);
}

uint8_t* BlockEnd(const VMExecFrame* frame) { return frame->stackBlock + frame->stackSize; }

}  // namespace

VMExecFrame*& VM_CurrentFrame() { return g_current; }
bool& VM_TraceScripts() { return g_trace; }
bool& VM_TraceDisassembly() { return g_traceDisassembly; }
bool& VM_WatchEvaluation() { return g_watch; }
void VM_AbortRun() {
  for (VMExecFrame* f = g_current; f != nullptr; f = f->parent) f->aborted = true;
}
const char* VM_LastError() { return g_lastError; }
bool VM_ErrorOccurred() { return g_errorOccurred; }
void VM_ClearError() {
  g_errorOccurred = false;
  g_lastError[0] = '\0';
}

// ---------------------------------------------------------------------------
// Errors

void VM_Error(VMExecFrame* frame, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_lastError, sizeof g_lastError, format, args);
  va_end(args);
  g_errorOccurred = true;
  // Whatever happens next, this run goes no further.
  frame->aborted = true;
  if (g_watch) return;
  ErrorState& state = Error_State();
  if (state.suppressed) {
    state.codeError = true;
    return;
  }
  Error_Report(g_lastError, true);
  if (state.startedByGameSwitch) {
    if (Error_Names().endGame) Error_Names().endGame(true);
    return;
  }
  Process_Exit(-1);
}

void VM_ReportUnderflow(VMExecFrame* frame) {
  VM_Error(frame, "Stack underflow in %s at %08x", VM_CodeName(frame), uint32_t(frame->current));
}

// ---------------------------------------------------------------------------
// Stack

void VM_ReleaseSlots(RValue* slot, RValue* end) {
  for (; slot < end; ++slot) RValue_Destruct(slot);
}

uint8_t* VM_MoveStack(uint8_t* stack, VMExecFrame* frame, int32_t need) {
  // At least 16 KB more, and at least half again as much, so that deep
  // recursion copies the stack a logarithmic number of times.
  int32_t grown = frame->stackSize + std::max(kStackGrowth, frame->stackSize / 2);
  while (grown - (BlockEnd(frame) - stack) < need) grown += kStackGrowth;
  grown = (grown + 15) & ~15;  // distances from the end keep their alignment
  if (grown > kStackLimit) {
    VM_Error(frame, "Stack overflow detected - %s", VM_CodeName(frame));
    return nullptr;
  }
  uint8_t* block = NewBlock(grown);
  // The old block goes to the top of the new one, so that distances from
  // the end stay valid.
  uint8_t* newEnd = block + grown;
  std::memcpy(newEnd - frame->stackSize, frame->stackBlock, size_t(frame->stackSize));
  const ptrdiff_t moved = newEnd - BlockEnd(frame);
  auto move = [moved](auto* p) { return reinterpret_cast<decltype(p)>(reinterpret_cast<uint8_t*>(p) + moved); };
  const bool argsInside = reinterpret_cast<uint8_t*>(VM_Args) >= frame->stackBlock &&
                          reinterpret_cast<uint8_t*>(VM_Args) <= BlockEnd(frame);
  if (argsInside && VM_Args != nullptr) VM_Args = move(VM_Args);
  if (frame->args != nullptr) frame->args = move(frame->args);
  frame->callRecord = move(frame->callRecord);
  frame->initialRecord = move(frame->initialRecord);
  if (frame->stackLocals > 0) frame->localSlots = move(frame->localSlots);
  GiveBlock(frame->stackBlock, frame->stackSize);
  frame->stackBlock = block;
  frame->stackSize = grown;
  return stack + moved;
}

uint8_t* VM_SlotToValue(RValue* out, uint32_t type, uint8_t* stack) {
  switch (type) {
    case VT_DOUBLE: *out = RValue_MakeReal(Slot_Read<double>(stack)); return stack + 8;
    case VT_FLOAT: *out = RValue_MakeReal(Slot_Read<float>(stack)); return stack + 8;
    case VT_INT: *out = RValue_MakeReal(Slot_Read<int32_t>(stack)); return stack + 8;
    case VT_LONG: *out = RValue_MakeReal(double(Slot_Read<int64_t>(stack))); return stack + 8;
    case VT_BOOL:
      *out = RValue_MakeBool(Slot_Read<int32_t>(stack) != 0);
      out->real = Slot_Read<int32_t>(stack);
      return stack + 8;
    case VT_VAR: std::memcpy(out, stack, sizeof(RValue)); return stack + 16;
    case VT_STRING:
      out->str = Slot_Read<StringRef*>(stack);
      out->flags = 0;
      out->kind = VALUE_STRING;
      return stack + 8;
    case VT_UNDEFINED: *out = RValue_MakeUndefined(); return stack;
    default: return stack;
  }
}

uint8_t* VM_DropSlot(uint32_t type, uint8_t* stack) {
  if (type == VT_VAR) {
    RValue_FreeToUndefined(Slot_Value(stack));
  } else if (type == VT_STRING) {
    if (StringRef* s = Slot_Read<StringRef*>(stack)) StringRef_Release(s);
  }
  return stack + Type_SlotSize(type);
}

// ---------------------------------------------------------------------------
// Frames

void VM_EnterCode(VMExecFrame* frame, CCode* code) { VM_EnterBuffer(frame, code, code->buffer); }

// ---------------------------------------------------------------------------
// A run

void VM_ExecCode(CCode* code, CInstance* self, CInstance* other, RValue* result, ZRObjectBase* locals, int32_t argCount,
                 RValue* args) {
  if (code == nullptr || code->buffer == nullptr) return;
  VMBuffer* buffer = code->buffer;
  VMExecFrame frame;
  frame.code = code;
  if (!VMBuffer_Setup(buffer)) {
    for (int32_t i = 0; i < argCount; ++i) RValue_FreeToUndefined(&args[i]);
    VM_Error(&frame, "Malformed bytecode in %s at %08x: %s", VM_CodeName(&frame), uint32_t(buffer->faultOffset),
             buffer->fault);
    return;
  }
  if (g_trace) DebugConsole()->Output("script = %s\n", VM_CodeName(&frame));
  if (g_traceDisassembly) VM_DisassembleBuffer(VM_CodeName(&frame), buffer, DebugConsole());

  // Arguments and locals beyond what one block holds make the first block
  // larger. A run given no locals object keeps its locals on the stack.
  const int32_t argBytes = 16 * (argCount > 0 ? argCount : 0);
  const int32_t localCount = locals != nullptr ? 0 : VM_RunLocalCount(code);
  frame.stackSize = kStackBlockSize;
  while (frame.stackSize - argBytes - 16 * localCount - int32_t(sizeof(VMCallRecord)) - 16 <
         VM_INSTRUCTION_RESERVE + 1024)
    frame.stackSize += kStackGrowth;
  frame.stackBlock = frame.stackSize == kStackBlockSize ? TakeBlock() : NewBlock(frame.stackSize);
  frame.self = self;
  frame.other = other;
  uint8_t* end = frame.stackBlock + frame.stackSize;
  frame.args = reinterpret_cast<RValue*>(end - 16 - argBytes);
  if (argBytes > 0) std::memcpy(static_cast<void*>(frame.args), args, size_t(argBytes));
  // The values now live on the stack; the caller's copies read undefined.
  for (int32_t i = 0; i < argCount; ++i) args[i] = RValue_MakeUndefined();
  frame.argCount = argCount;
  // Whatever way the run ends (also an exit handler's exception), the frame
  // comes off the chain and gives back what it holds.
  struct FrameGuard {
    VMExecFrame& frame;
    RValue* savedArgs;
    int32_t savedCount;
    ~FrameGuard() {
      while (frame.depth > 0) VM_PopCall(nullptr, &frame);
      // Arguments the code left on the stack are released with the run.
      for (int32_t i = 0; i < frame.argCount; ++i) RValue_FreeToUndefined(&frame.args[i]);
      for (int32_t i = 0; i < frame.stackLocals; ++i) RValue_Destruct(&frame.localSlots[i]);
      g_current = frame.parent;
      if (g_current != nullptr) g_current->child = nullptr;
      VM_Args = savedArgs;
      VM_ArgCount = savedCount;
      GiveBlock(frame.stackBlock, frame.stackSize);
    }
  } guard{frame, VM_Args, VM_ArgCount};
  VM_Args = frame.args;
  VM_ArgCount = argCount;

  RValue* ownLocals = frame.args - localCount;
  frame.initialRecord = reinterpret_cast<VMCallRecord*>(ownLocals) - 1;
  std::memset(static_cast<void*>(frame.initialRecord), 0, sizeof(VMCallRecord));
  frame.initialRecord->callerRecordFromTop = -1;
  frame.callRecord = frame.initialRecord;
  VM_EnterCode(&frame, code);
  frame.parent = g_current;
  if (g_current != nullptr) g_current->child = &frame;
  g_current = &frame;

  if (locals != nullptr) {
    frame.localSlots = locals->slots;
    frame.localCount = locals->slots != nullptr ? locals->slotCount : 0;
  } else {
    VM_UnsetLocals(ownLocals, localCount);
    frame.localSlots = ownLocals;
    frame.localCount = frame.stackLocals = localCount;
  }

  ScopedStackTrace trace(VM_CodeName(&frame), -1);
  const bool debug = VM_DebuggerAttached();
  frame.debug = debug;
  frame.traceCalls = g_trace;
  uint8_t* start = reinterpret_cast<uint8_t*>(frame.callRecord);
  uint8_t* sp = VM_RunFrame(&frame, start);
  // The top is the result when it is a value: what `ret` left, or what code
  // that ran off its end left, when the stack check found a value there.
  const bool topIsValue = frame.returned || frame.buffer == nullptr || frame.buffer->endsWithValue;
  if (!frame.aborted && result != nullptr && sp != nullptr && topIsValue &&
      reinterpret_cast<uint8_t*>(frame.initialRecord) - sp >= 16) {
    RValue_Destruct(result);
    std::memcpy(static_cast<void*>(result), sp, sizeof(RValue));
  }
}

void VM_Init() { Breakpoint_ClearAll(); }

// ---------------------------------------------------------------------------
// Frame queries for the debugger and the error report

int32_t VM_CallDepth(const VMExecFrame* frame) {
  int32_t depth = 0;
  for (const VMExecFrame* f = frame; f != nullptr; f = f->parent) depth += 1 + f->depth;
  return depth;
}
int32_t VM_FrameOffset(const VMExecFrame* frame) { return frame->current; }
CCode* VM_FrameCode(const VMExecFrame* frame) { return frame->code; }
