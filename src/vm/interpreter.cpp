// The instruction loop, the frame of one run, the VM stack and its growth,
// and the error exit.
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "core/call_stack.h"
#include "core/code.h"
#include "core/console.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/object_base.h"
#include "core/script_args.h"
#include "core/string_ref.h"
#include "platform/process.h"
#include "vm/debugger.h"
#include "vm/disassembler.h"
#include "vm/interp.h"
#include "vm/vm.h"

namespace {

constexpr int32_t kStackBlockSize = 32768;
constexpr int32_t kStackGrowth = 16384;
// No instruction pushes more than this (dup of 256 values); the loop keeps
// this much free below the stack position.
constexpr int32_t kInstructionReserve = 16 * 257 + 256;
// Deep recursion ends with an error instead of taking all memory.
constexpr int32_t kStackLimit = 16 * 1024 * 1024;

VMExecFrame* g_current = nullptr;
void (*g_branchHook)() = nullptr;
uint32_t g_branches = 0;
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
  if (size == kStackBlockSize && BlockPool().size() < 64)
    BlockPool().push_back(block);
  else
    DeleteBlock(block);
}

// A double slot, or a value slot holding a real: its number. The fast paths
// of the loop take these; anything else goes to the general handlers.
inline bool RealOperand(uint32_t type, const uint8_t* at, double* out) {
  if (type == VT_DOUBLE) {
    *out = Slot_Read<double>(at);
    return true;
  }
  if (type == VT_VAR && reinterpret_cast<const RValue*>(at)->kind == VALUE_REAL) {
    *out = reinterpret_cast<const RValue*>(at)->real;
    return true;
  }
  return false;
}

uint8_t* BlockEnd(const VMExecFrame* frame) { return frame->stackBlock + frame->stackSize; }

ZRObjectBase* NewLocals(int32_t count) { return Locals_Create(count); }

const char* CodeName(const VMExecFrame* frame) {
  return frame->code != nullptr && frame->code->name != nullptr ? frame->code->name : "<unknown>";
}

}  // namespace

VMExecFrame*& VM_CurrentFrame() { return g_current; }
bool& VM_TraceScripts() { return g_trace; }
bool& VM_TraceDisassembly() { return g_traceDisassembly; }
bool& VM_WatchEvaluation() { return g_watch; }
void VM_SetBranchHook(void (*hook)()) { g_branchHook = hook; }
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
  VM_Error(frame, "Stack underflow in %s at %08x", CodeName(frame), uint32_t(frame->current));
}

// ---------------------------------------------------------------------------
// Stack

uint8_t* VM_MoveStack(uint8_t* stack, VMExecFrame* frame, int32_t need) {
  // At least 16 KB more, and at least half again as much, so that deep
  // recursion copies the stack a logarithmic number of times.
  int32_t grown = frame->stackSize + std::max(kStackGrowth, frame->stackSize / 2);
  while (grown - (BlockEnd(frame) - stack) < need) grown += kStackGrowth;
  grown = (grown + 15) & ~15;  // distances from the end keep their alignment
  if (grown > kStackLimit) {
    VM_Error(frame, "Stack overflow detected - %s", CodeName(frame));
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
  GiveBlock(frame->stackBlock, frame->stackSize);
  frame->stackBlock = block;
  frame->stackSize = grown;
  return stack + moved;
}

uint8_t* VM_SlotToValue(RValue* out, uint32_t type, uint8_t* stack) {
  switch (type) {
    case VT_DOUBLE:
      *out = RValue_MakeReal(Slot_Read<double>(stack));
      return stack + 8;
    case VT_FLOAT:
      *out = RValue_MakeReal(Slot_Read<float>(stack));
      return stack + 8;
    case VT_INT:
      *out = RValue_MakeReal(Slot_Read<int32_t>(stack));
      return stack + 8;
    case VT_LONG:
      *out = RValue_MakeReal(double(Slot_Read<int64_t>(stack)));
      return stack + 8;
    case VT_BOOL:
      *out = RValue_MakeBool(Slot_Read<int32_t>(stack) != 0);
      out->real = Slot_Read<int32_t>(stack);
      return stack + 8;
    case VT_VAR:
      std::memcpy(out, stack, sizeof(RValue));
      return stack + 16;
    case VT_STRING:
      out->str = Slot_Read<StringRef*>(stack);
      out->flags = 0;
      out->kind = VALUE_STRING;
      return stack + 8;
    case VT_UNDEFINED:
      *out = RValue_MakeUndefined();
      return stack;
    default:
      return stack;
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

namespace {

void DebuggerCheck(VMExecFrame* frame, uint32_t* word) {
  StepState& step = VM_StepState();
  bool stop = false;
  if (step.mode >= 0) {
    const char* source = nullptr;
    int32_t line = -1;
    VM_StepPosition(frame, &source, &line);
    stop = Step_ShouldStop(step, source, line, VM_CallDepth(frame));
  } else {
    stop = step.breakRequest;
  }
  if (!stop) return;
  *word = WORD_STEP_BREAK;
  step.breakRequest = false;
  step.mode = -1;
}

// One loop for both forms: with `kDebug` every word is read and decoded as
// it stands (so breakpoints and stepping see it); without, the decoding made
// once per buffer picks the fast forms.
template <bool kDebug>
uint8_t* RunLoop(VMExecFrame* frame, uint8_t* sp) {
  const uint8_t* bytes = frame->bytes;
  const uint8_t* ops = frame->ops;
  int32_t size = frame->size;
  int32_t pc = frame->pc;
  uint8_t* limit = VM_StackLimit(frame);
  bool rearm = false;
  const double epsilon = Math_GetEpsilon();

#define VM_SYNC_OUT() (frame->pc = pc)
#define VM_SYNC_IN()          \
  do {                        \
    bytes = frame->bytes;     \
    ops = frame->ops;         \
    size = frame->size;       \
    pc = frame->pc;           \
    limit = VM_StackLimit(frame); \
  } while (0)
#define VM_NEED(n) \
  if (sp + (n) > limit) goto underflow

  for (;;) {
    if (pc >= size) {
      if (frame->depth == 0) break;
      sp = VM_PopCall(sp, frame);
      sp -= 16;
      *Slot_Value(sp) = RValue_MakeReal(0);
      VM_SYNC_IN();
      continue;
    }
    if (sp - frame->stackBlock < kInstructionReserve) {
      VM_SYNC_OUT();
      sp = VM_GrowStack(sp, frame, kInstructionReserve);
      if (sp == nullptr) return nullptr;
      VM_SYNC_IN();
    }
    frame->current = pc;
    uint32_t word = Slot_Read<uint32_t>(bytes + pc);
    uint8_t op = D_GENERAL;
    if constexpr (kDebug) {
      if (VM_DebuggerHooks().connected != nullptr && VM_DebuggerHooks().connected()) DebuggerCheck(frame, &word);
    } else {
      op = ops[pc >> 2];
    }
    const uint8_t* operand = bytes + pc + 4;
    pc += 4;
    if (Word_HasOperand(word)) pc += Type_OperandSize(Word_Type1(word));

    switch (op) {
      case D_POP_LOCAL_FAST:
        VM_SYNC_OUT();
        sp = VM_PopLocalFast(word, sp, operand, frame);
        break;
      case D_CONV_INT_TO_VALUE: {
        VM_NEED(8);
        const int32_t n = Slot_Read<int32_t>(sp);
        sp -= 8;
        *Slot_Value(sp) = RValue_MakeReal(n);
        break;
      }
      case D_CALL_BUILTIN:
        VM_SYNC_OUT();
        sp = VM_CallBuiltin(Slot_Read<int32_t>(operand), int32_t(word & 0xFFFF), sp, frame);
        VM_SYNC_IN();
        break;
      case D_CALL_SCRIPT:
        VM_SYNC_OUT();
        sp = VM_CallScriptId(Slot_Read<int32_t>(operand), int32_t(word & 0xFFFF), sp, frame);
        VM_SYNC_IN();
        break;
      default:
        switch (Word_Handler(word)) {
          case H_PUSH_IMMEDIATE:
            sp -= 8;
            Slot_Write<int32_t>(sp, Word_Immediate(word));
            break;
          case H_PUSH:
            switch (Word_Type1(word)) {
              case VT_DOUBLE:
              case VT_LONG:
                sp -= 8;
                std::memcpy(sp, operand, 8);
                break;
              case VT_FLOAT:
              case VT_INT:
              case VT_BOOL:
                sp -= 8;
                std::memcpy(sp, operand, 4);
                break;
              case VT_EXTENDED:
                sp -= 8;
                Slot_Write<int32_t>(sp, Word_Immediate(word));
                break;
              case VT_VAR: {
                // An argument of the running script, the commonest read.
                const uint32_t ref = Slot_Read<uint32_t>(operand);
                if ((ref & 0xF0000000u) == (VARREF_SCOPE_IMMEDIATE | VARREF_NO_INDEX) && Word_Immediate(word) == -13 &&
                    (ref & VARREF_ID_MASK) < 256 && int32_t(ref & VARREF_ID_MASK) < VM_ArgCount && VM_Args != nullptr &&
                    VM_Args[ref & 0xFF].Kind() != VALUE_UNSET) {
                  sp -= 16;
                  RValue_CopyConstruct(Slot_Value(sp), &VM_Args[ref & 0xFF]);
                  break;
                }
                VM_SYNC_OUT();
                sp = VM_Push(word, sp, operand, frame);
                break;
              }
              default:
                VM_SYNC_OUT();
                sp = VM_Push(word, sp, operand, frame);
                break;
            }
            break;
          case H_ADD:
          case H_SUB:
          case H_MUL:
            if ((word & 0x00FFFF00u) == 0) {  // two doubles
              VM_NEED(16);
              const double r = Slot_Read<double>(sp), l = Slot_Read<double>(sp + 8);
              const uint32_t h = Word_Handler(word);
              sp += 8;
              Slot_Write<double>(sp, h == H_ADD ? l + r : h == H_SUB ? l - r : l * r);
              break;
            }
            if ((word & 0x0000FF00u) == 0) {  // reals as doubles or values
              const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
              const int32_t rightSize = Type_SlotSize(t1), leftSize = Type_SlotSize(t2);
              double r, l;
              if (sp + rightSize + leftSize <= limit && RealOperand(t1, sp, &r) && RealOperand(t2, sp + rightSize, &l)) {
                const uint32_t h = Word_Handler(word);
                const double x = h == H_ADD ? l + r : h == H_SUB ? l - r : l * r;
                sp += rightSize + leftSize;
                if (t1 == VT_VAR || t2 == VT_VAR) {
                  sp -= 16;
                  *Slot_Value(sp) = RValue_MakeReal(x);
                } else {
                  sp -= 8;
                  Slot_Write<double>(sp, x);
                }
                break;
              }
            }
            if ((word & 0x00FFFF00u) == 0x00220000u) {  // two ints
              VM_NEED(16);
              const uint32_t r = Slot_Read<uint32_t>(sp), l = Slot_Read<uint32_t>(sp + 8);
              const uint32_t h = Word_Handler(word);
              sp += 8;
              Slot_Write<uint32_t>(sp, h == H_ADD ? l + r : h == H_SUB ? l - r : l * r);
              break;
            }
            VM_SYNC_OUT();
            sp = VM_Arithmetic(word, sp, operand, frame);
            break;
          case H_DIV:
          case H_REM:
          case H_MOD:
          case H_AND:
          case H_OR:
          case H_XOR:
          case H_SHL:
          case H_SHR:
            VM_SYNC_OUT();
            sp = VM_Arithmetic(word, sp, operand, frame);
            break;
          case H_NEG:
          case H_NOT:
            VM_SYNC_OUT();
            sp = VM_Unary(word, sp, operand, frame);
            break;
          case H_SET: {
            const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
            const int32_t rightSize = Type_SlotSize(t1), leftSize = Type_SlotSize(t2);
            double r, l;
            if ((word & 0xF000u) == 0 && sp + rightSize + leftSize <= limit && RealOperand(t1, sp, &r) &&
                RealOperand(t2, sp + rightSize, &l)) {
              sp += rightSize + leftSize - 8;
              Slot_Write<int64_t>(sp, VM_CompareDifference((word >> 8) & 0xF, l - r, epsilon));
              break;
            }
            VM_SYNC_OUT();
            sp = VM_Compare(word, sp, operand, frame);
            break;
          }
          case H_CONV:
            VM_SYNC_OUT();
            sp = VM_Convert(word, sp, operand, frame);
            break;
          case H_B:
          case H_BT:
          case H_BF: {
            bool jump = true;
            if (Word_Handler(word) != H_B) {
              VM_NEED(8);
              jump = (Slot_Read<int32_t>(sp) != 0) == (Word_Handler(word) == H_BT);
              sp += 8;
            }
            if (jump) pc = frame->current + 4 * Word_BranchOffset(word);
            // Long loops let the window answer now and then.
            if ((++g_branches & 4095) == 0 && g_branchHook != nullptr) {
              VM_SYNC_OUT();
              g_branchHook();
            }
            break;
          }
          case H_PUSH_LOCAL:
            VM_SYNC_OUT();
            sp = VM_PushLocal(word, sp, operand, frame);
            break;
          case H_PUSH_GLOBAL:
            VM_SYNC_OUT();
            sp = VM_PushGlobal(word, sp, operand, frame);
            break;
          case H_PUSH_BUILTIN:
            VM_SYNC_OUT();
            sp = VM_PushBuiltin(word, sp, operand, frame);
            break;
          case H_POP:
            VM_SYNC_OUT();
            sp = VM_Pop(word, sp, operand, frame);
            break;
          case H_DUP:
            VM_SYNC_OUT();
            sp = VM_Dup(word, sp, operand, frame);
            break;
          case H_POPZ:
            VM_SYNC_OUT();
            sp = VM_PopNull(word, sp, operand, frame);
            break;
          case H_BREAK: {
            VM_SYNC_OUT();
            const int32_t before = frame->pc;
            sp = VM_Break(word, sp, operand, frame);
            // A breakpoint rewinds to its word, now the saved instruction:
            // run it once with every breakpoint disarmed.
            if (frame->aborted) return sp;
            if (frame->pc != before) rearm = true;
            pc = frame->pc;
            continue;
          }
          case H_PUSHENV:
            VM_SYNC_OUT();
            sp = VM_PushEnv(word, sp, operand, frame);
            pc = frame->pc;
            break;
          case H_POPENV:
            VM_SYNC_OUT();
            sp = VM_PopEnv(word, sp, operand, frame);
            pc = frame->pc;
            break;
          case H_CALL:
            VM_SYNC_OUT();
            sp = VM_Call(word, sp, operand, frame);
            VM_SYNC_IN();
            break;
          case H_RET:
            VM_SYNC_OUT();
            sp = VM_Return(word, sp, operand, frame);
            VM_SYNC_IN();
            break;
          case H_EXIT:
            VM_SYNC_OUT();
            sp = VM_Exit(word, sp, operand, frame);
            VM_SYNC_IN();
            break;
          default:
            VM_SYNC_OUT();
            VM_Error(frame, "Malformed instruction %08x in %s at %08x", word, CodeName(frame), uint32_t(frame->current));
            break;
        }
        break;
    }
    g_current = frame;
    if (rearm && frame->current != frame->pc) {
      Breakpoint_ArmAll();
      rearm = false;
    }
    if (frame->aborted) {
      frame->pc = pc;
      return sp;
    }
    continue;
  underflow:
    VM_SYNC_OUT();
    VM_ReportUnderflow(frame);
    return sp;
  }
  frame->pc = pc;
  return sp;
#undef VM_SYNC_OUT
#undef VM_SYNC_IN
#undef VM_NEED
}

}  // namespace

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
    VM_Error(&frame, "Malformed bytecode in %s at %08x: %s", CodeName(&frame), uint32_t(buffer->faultOffset),
             buffer->fault);
    return;
  }
  if (g_trace) DebugConsole()->Output("script = %s\n", CodeName(&frame));
  if (g_traceDisassembly) VM_DisassembleBuffer(CodeName(&frame), buffer, DebugConsole());

  // Arguments beyond what one block holds make the first block larger.
  const int32_t argBytes = 16 * (argCount > 0 ? argCount : 0);
  frame.stackSize = kStackBlockSize;
  while (frame.stackSize - argBytes - int32_t(sizeof(VMCallRecord)) - 16 < kInstructionReserve + 1024)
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
      if (!frame.localsBorrowed && frame.locals != nullptr) ZRObjectBase_Free(frame.locals);
      g_current = frame.parent;
      if (g_current != nullptr) g_current->child = nullptr;
      VM_Args = savedArgs;
      VM_ArgCount = savedCount;
      GiveBlock(frame.stackBlock, frame.stackSize);
    }
  } guard{frame, VM_Args, VM_ArgCount};
  VM_Args = frame.args;
  VM_ArgCount = argCount;

  frame.initialRecord = reinterpret_cast<VMCallRecord*>(reinterpret_cast<uint8_t*>(frame.args) - sizeof(VMCallRecord));
  std::memset(static_cast<void*>(frame.initialRecord), 0, sizeof(VMCallRecord));
  frame.initialRecord->callerRecordFromTop = -1;
  frame.callRecord = frame.initialRecord;
  VM_EnterCode(&frame, code);
  frame.parent = g_current;
  if (g_current != nullptr) g_current->child = &frame;
  g_current = &frame;

  if (locals != nullptr) {
    frame.locals = locals;
    frame.localsBorrowed = true;
  } else if (code->localsCount > 0) {
    frame.locals = NewLocals(code->localsCount);
    frame.localsBorrowed = false;
  }

  ScopedStackTrace trace(CodeName(&frame), -1);
  const bool debug = VM_DebuggerHooks().connected != nullptr && VM_DebuggerHooks().connected();
  frame.debug = debug;
  uint8_t* start = reinterpret_cast<uint8_t*>(frame.callRecord);
  uint8_t* sp = debug ? RunLoop<true>(&frame, start) : RunLoop<false>(&frame, start);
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
