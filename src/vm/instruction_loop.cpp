// The instruction loop. Each code word's decoded form (made once per buffer)
// picks its handler; with GCC or Clang the handlers jump to each other
// through a table of label addresses, elsewhere a switch dispatches. The hot
// forms (pushes of numbers and arguments, real arithmetic and comparisons,
// branches, script calls and returns) run inline; the rest go to the
// handlers of the ops_*.cpp files.
//
// The position of the running instruction stays in a local and reaches the
// frame only before a handler that may report an error, stop at a
// breakpoint, or call.
// No vectorising of neighbouring fields into 16-byte moves: the frame and
// the call record are written field by field and read back a few
// instructions later, and a wide read of narrow writes (or the reverse)
// waits for them to land instead of taking them on the way.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

#include <cstring>

#include "core/program.h"
#include "core/value.h"
#include "vm/debugger.h"
#include "interp.h"
#include "vm/vm.h"

#if defined(__GNUC__)
#define VM_THREADED 1
#define VM_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define VM_THREADED 0
#define VM_UNLIKELY(x) (x)
#endif

namespace {

VMServices g_vmServices;
uint32_t g_branches = 0;

constexpr int32_t SlotSizeOf(uint32_t type) { return type == VT_VAR ? 16 : 8; }

// An 8-byte read that the compiler may not merge with its neighbours into
// one wide read (which would wait for the narrow writes before it to land).
inline uint64_t ReadApart(const uint8_t* at) {
  uint64_t word = Slot_Read<uint64_t>(at);
#if defined(__GNUC__)
  asm("" : "+r"(word));
#endif
  return word;
}

// A value's kind, read with its flags as the whole upper half: that half is
// how a value was most likely just written, and a narrower read of part of
// it would wait for the write to land.
inline uint32_t KindOf(const RValue* v) { return uint32_t(ReadApart(reinterpret_cast<const uint8_t*>(v) + 8) >> 32); }
inline bool IsReal(const RValue* v) { return KindOf(v) == VALUE_REAL; }
// Kinds 1 to 4 hold a reference to count.
inline bool HoldsReference(const RValue* v) { return ((KindOf(v) - 1) & 0x00FFFFFCu) == 0; }

// Both operands of a real form: a double slot, or a value slot holding a
// real. False when a value holds something else or the slots are not there.
template <uint32_t kRight, uint32_t kLeft>
inline bool RealPair(const uint8_t* sp, const uint8_t* limit, double* r, double* l) {
  constexpr int32_t rightSize = SlotSizeOf(kRight);
  if (sp + rightSize + SlotSizeOf(kLeft) > limit) return false;
  auto read = [](const uint8_t* at, double* out, bool value) {
    if (!value) {
      *out = Slot_Read<double>(at);
      return true;
    }
    const auto* v = reinterpret_cast<const RValue*>(at);
    *out = v->real;
    return IsReal(v);
  };
  return read(sp, r, kRight == VT_VAR) && read(sp + rightSize, l, kLeft == VT_VAR);
}

// The local slot a variable reference names, null when the frame's locals
// have no such slot.
inline RValue* LocalOf(const VMExecFrame* frame, uint32_t reference) {
  const uint32_t slot = (reference & VARREF_ID_MASK) - uint32_t(VARIABLE_ID_BASE);
  return slot < uint32_t(frame->localCount) ? &frame->localSlots[slot] : nullptr;
}

// The argument of the running script that a reference of the argument
// scope names, null when there is none.
inline const RValue* ArgumentOf(uint32_t reference) {
  const uint32_t id = reference & VARREF_ID_MASK;
  return int32_t(id) < VM_ArgCount && VM_Args != nullptr ? &VM_Args[id] : nullptr;
}

// The argument that argument0 .. argument15 read by name (a builtin read, or
// a read on self, which needs a self) names, null when there is none.
inline const RValue* NamedArgumentOf(uint32_t word, uint32_t reference, const VMExecFrame* frame) {
  const int32_t n = int32_t(reference & VARREF_ID_MASK) - VM_NamedArgumentBase;
  // Code runs with a self nearly always: that is asked first.
  const bool reachable = frame->self != nullptr || Word_Handler(word) == H_PUSH_BUILTIN;
  return uint32_t(n) < uint32_t(VM_ArgCount) && VM_Args != nullptr && reachable ? &VM_Args[n] : nullptr;
}

// The local that the operand at `operand` names when it holds a real.
inline const RValue* RealLocal(const VMExecFrame* frame, const uint8_t* operand) {
  const RValue* local = LocalOf(frame, Slot_Read<uint32_t>(operand));
  return local != nullptr && IsReal(local) ? local : nullptr;
}

// The code of script call `id` when it is bytecode ready to run, else null.
CCode* ReadyScriptCode(int32_t id) {
  const CScript* script = Script_Data(id - CALLABLE_SCRIPT_BASE);
  CCode* code = script != nullptr ? script->code : nullptr;
  return code != nullptr && code->buffer != nullptr && VMBuffer_Ready(code->buffer) ? code : nullptr;
}

// Looks up a call site's callee again after the script table changed.
[[gnu::noinline]] void FindCallee(VMCallSite* site) {
  site->code = ReadyScriptCode(site->id);
  site->generation = Script_Generation();
}

// Copies a value as its two 8-byte halves, read apart. The value was most
// likely just written in halves (a push, a store): one 16-byte read of it
// would wait for those writes to land instead of taking them on the way.
inline void CopyValue(void* to, const void* from) {
  const uint64_t payload = ReadApart(static_cast<const uint8_t*>(from));
  const uint64_t kindAndFlags = ReadApart(static_cast<const uint8_t*>(from) + 8);
  Slot_Write<uint64_t>(static_cast<uint8_t*>(to), payload);
  Slot_Write<uint64_t>(static_cast<uint8_t*>(to) + 8, kindAndFlags);
}

#if VM_THREADED
// The buffer's words as the addresses of their handlers in `handlers`, made
// once from the decoded forms.
const void* const* ThreadedCode(VMBuffer* buffer, const void* const* handlers) {
  if (buffer->threaded == nullptr) {
    const size_t words = size_t(buffer->size) / 4 + 1;
    buffer->threaded = static_cast<const void**>(MEM_ALLOC(words * sizeof(void*)));
    for (size_t i = 0; i < words; ++i) buffer->threaded[i] = handlers[buffer->ops[i]];
  }
  return buffer->threaded;
}
#endif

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
// it stands when it runs (so breakpoints and stepping see it) and the frame
// follows every instruction; without, the decoding made once per buffer
// runs. `rearm`: a breakpoint has just rewound to its word; the breakpoints
// are armed again once that instruction has run.
template <bool kDebug>
uint8_t* RunLoop(VMExecFrame* frame, uint8_t* sp, bool rearm) {
  VMExecFrame*& running = VM_CurrentFrame();
  // The words this loop reads: as they stand (breakpoints patched in) with
  // the debugger, as decoded without.
  const uint8_t* bytes = kDebug ? frame->buffer->code : frame->buffer->runCode;
  const uint8_t* ops = frame->buffer->ops;
  int32_t size = frame->buffer->size;
  // Byte offsets in the code: the next instruction and the running one.
  ptrdiff_t pc = frame->pc;
  ptrdiff_t cur = pc;
  uint32_t word = 0;
  uint8_t op = D_END;
  uint8_t* limit = VM_StackLimit(frame);
  // Below this the next push may not fit: the stack grows first.
  uint8_t* floor = frame->stackBlock + VM_INSTRUCTION_RESERVE;
  double epsilon = Math_GetEpsilon();

#if VM_THREADED
  static const void* const kHandlers[D_COUNT] = {
#define VM_LABEL_ADDRESS(name) &&L_##name,
      VM_DECODED_OPS(VM_LABEL_ADDRESS)
#undef VM_LABEL_ADDRESS
  };
#define VM_OP(name) \
  case name:        \
    L_##name
#define VM_JUMP() goto* kHandlers[op]
// Runs the word as the decoded form `name` instead of its own.
#define VM_RUN_AS(name) goto L_##name
  // Without the debugger each word's handler address is at hand.
  const void* const* threaded = kDebug ? nullptr : ThreadedCode(frame->buffer, kHandlers);
  // Word positions are multiples of 4 and addresses 8 bytes: the handler of
  // the word at `pc` lies 2 * pc bytes in, one scaled load with no shift.
#define VM_JUMP_FAST() goto** reinterpret_cast<const void* const*>(reinterpret_cast<const uint8_t*>(threaded) + 2 * pc)
#define VM_THREAD(buffer) \
  if (!kDebug) threaded = ThreadedCode(buffer, kHandlers)
#else
#define VM_OP(name) case name
#define VM_JUMP() goto dispatch
#define VM_RUN_AS(name) \
  do {                  \
    op = name;          \
    goto dispatch;      \
  } while (0)
#define VM_JUMP_FAST() \
  do {                 \
    op = ops[pc >> 2]; \
    goto dispatch;     \
  } while (0)
#define VM_THREAD(buffer) (void)0
#endif

#define VM_SYNC_OUT() (frame->pc = int32_t(pc), frame->current = int32_t(cur))
  // The loop's copies of the running buffer's words, forms and size, and
  // of the stack limit, after the frame has entered `buffer` at `at`.
#define VM_RUN_BUFFER(buffer, at, stackLimit)            \
  do {                                                   \
    VMBuffer* const running_ = (buffer);                 \
    bytes = kDebug ? running_->code : running_->runCode; \
    ops = running_->ops;                                 \
    size = running_->size;                               \
    pc = (at);                                           \
    limit = (stackLimit);                                \
    VM_THREAD(running_);                                 \
  } while (0)
#define VM_SYNC_IN()                                               \
  do {                                                             \
    VM_RUN_BUFFER(frame->buffer, frame->pc, VM_StackLimit(frame)); \
    floor = frame->stackBlock + VM_INSTRUCTION_RESERVE;            \
  } while (0)
#define VM_NEED(n) \
  if (sp + (n) > limit) goto underflow
#define VM_RESERVE()                                      \
  if (VM_UNLIKELY(sp < floor)) {                          \
    VM_SYNC_OUT();                                        \
    sp = VM_GrowStack(sp, frame, VM_INSTRUCTION_RESERVE); \
    if (sp == nullptr) return nullptr;                    \
    VM_SYNC_IN();                                         \
  }
  // After a handler outside the loop: a nested run may have left another
  // frame current, and an error ends this one.
#define VM_AFTER_CALL() \
  running = frame;      \
  if (frame->aborted) return sp
  // A handler outside the loop that neither calls nor jumps.
#define VM_OUTSIDE(handler)                         \
  do {                                              \
    VM_RESERVE();                                   \
    pc += Word_Length(word);                        \
    VM_SYNC_OUT();                                  \
    sp = handler(word, sp, bytes + cur + 4, frame); \
    VM_AFTER_CALL();                                \
    VM_NEXT();                                      \
  } while (0)
  // Long loops let the window answer now and then.
#define VM_BRANCH_TICK()                                                     \
  if ((++g_branches & 4095) == 0 && g_vmServices.everyBranches != nullptr) { \
    VM_SYNC_OUT();                                                           \
    g_vmServices.everyBranches();                                            \
    VM_AFTER_CALL();                                                         \
  }

  // The debug loop reads and decodes each word here, before it runs.
  if (kDebug) {
  next:
    running = frame;
    if (rearm && cur != pc) {
      Breakpoint_ArmAll();
      rearm = false;
    }
    if (frame->aborted) {
      frame->pc = int32_t(pc);
      return sp;
    }
    cur = pc;
    frame->current = int32_t(cur);
    if (pc >= size) {
      op = D_END;
    } else {
      if (sp < floor) {
        VM_SYNC_OUT();
        sp = VM_GrowStack(sp, frame, VM_INSTRUCTION_RESERVE);
        if (sp == nullptr) return nullptr;
        VM_SYNC_IN();
      }
      word = Slot_Read<uint32_t>(bytes + pc);
      if (VM_DebuggerAttached()) DebuggerCheck(frame, &word);
      op = VM_DecodeWord(word, bytes + pc + 4);
    }
    VM_JUMP();
  }
  // The end of the code holds D_END (and its word reads as zero).
#define VM_NEXT()                           \
  do {                                      \
    if (kDebug) goto next;                  \
    cur = pc;                               \
    word = Slot_Read<uint32_t>(bytes + pc); \
    VM_JUMP_FAST();                         \
  } while (0)

  VM_NEXT();
#if !VM_THREADED
dispatch:
#endif
  switch (op) {
    VM_OP(D_END) : {
      if (frame->depth == 0) {
        frame->pc = int32_t(pc);
        return sp;
      }
      // A script that runs off its end returns 0.
      VM_SYNC_OUT();
      sp = VM_PopCall(sp, frame) - 16;
      *Slot_Value(sp) = RValue_MakeReal(0);
      VM_SYNC_IN();
      VM_NEXT();
    }

    // Pushes ----------------------------------------------------------------
    VM_OP(D_PUSH_8) : {
      VM_RESERVE();
      sp -= 8;
      std::memcpy(sp, bytes + cur + 4, 8);
      pc += 12;
      VM_NEXT();
    }
    VM_OP(D_PUSH_4) : {
      VM_RESERVE();
      sp -= 8;
      std::memcpy(sp, bytes + cur + 4, 4);
      pc += 8;
      VM_NEXT();
    }
    VM_OP(D_PUSH_IMMEDIATE) : {
      VM_RESERVE();
      sp -= 8;
      Slot_Write<int32_t>(sp, Word_Immediate(word));
      pc += Word_Length(word);
      VM_NEXT();
    }
    VM_OP(D_PUSH_ARG) : {
      // An argument of the running script, the commonest read. (The stack
      // grows first: the arguments may move with it.)
      VM_RESERVE();
      const RValue* arg = ArgumentOf(Slot_Read<uint32_t>(bytes + cur + 4));
      if (arg != nullptr && arg->Kind() != VALUE_UNSET) {
        sp -= 16;
        // A real is its bytes; the rest hold references to count.
        if (arg->kind == VALUE_REAL) CopyValue(sp, arg);
        else RValue_CopyConstruct(Slot_Value(sp), arg);
        pc += 8;
        VM_NEXT();
      }
      VM_OUTSIDE(VM_Push);
    }
    VM_OP(D_PUSH_ARG_NAMED) : {
      // argument0 .. argument15 read by name. A real argument is its bytes;
      // the rest, and a read on self without a self, go the general way.
      VM_RESERVE();
      const RValue* arg = NamedArgumentOf(word, Slot_Read<uint32_t>(bytes + cur + 4), frame);
      if (arg != nullptr && IsReal(arg)) {
        sp -= 16;
        CopyValue(sp, arg);
        pc += 8;
        VM_NEXT();
      }
      if (Word_Handler(word) == H_PUSH_BUILTIN) VM_OUTSIDE(VM_PushBuiltin);
      VM_OUTSIDE(VM_Push);
    }
    VM_OP(D_PUSH_LOCAL_VALUE)
        :  // push.v of a local, and push.l
          VM_OP(D_PUSH_LOCAL)
        : {
      VM_RESERVE();
      if (const RValue* local = RealLocal(frame, bytes + cur + 4)) {
        sp -= 16;
        CopyValue(sp, local);
        pc += 8;
        VM_NEXT();
      }
      if (Word_Handler(word) == H_PUSH_LOCAL) VM_OUTSIDE(VM_PushLocal);
      VM_OUTSIDE(VM_Push);
    }
    VM_OP(D_POP_LOCAL_FAST) : {
      // A real stored into a local that holds nothing to release is its
      // bytes; indexes, other values and other slots go the general way.
      const uint32_t bits = Slot_Read<uint32_t>(bytes + cur + 4);
      if ((bits & 0xF0000000u) == (VARREF_SCOPE_IMMEDIATE | VARREF_NO_INDEX) && sp + 16 <= limit &&
          IsReal(Slot_Value(sp))) {
        if (RValue* local = LocalOf(frame, bits); local != nullptr && !HoldsReference(local)) {
          CopyValue(local, sp);
          sp += 16;
          pc += 8;
          VM_NEXT();
        }
      }
      VM_OUTSIDE(VM_PopLocalFast);
    }
    VM_OP(D_PUSH) : {
      if (Word_Type1(word) == VT_EXTENDED) {
        VM_RESERVE();
        sp -= 8;
        Slot_Write<int32_t>(sp, Word_Immediate(word));
        pc += Word_Length(word);
        VM_NEXT();
      }
      VM_OUTSIDE(VM_Push);
    }
    VM_OP(D_PUSH_GLOBAL) : VM_OUTSIDE(VM_PushGlobal);
    VM_OP(D_PUSH_BUILTIN) : VM_OUTSIDE(VM_PushBuiltin);
    VM_OP(D_POP) : VM_OUTSIDE(VM_Pop);
    VM_OP(D_DUP) : VM_OUTSIDE(VM_Dup);
    VM_OP(D_POPZ) : VM_OUTSIDE(VM_PopNull);

    // Arithmetic and comparison -------------------------------------------
#define VM_REAL_FORM(name, right, left, expression, slowLabel)     \
  VM_OP(name) : {                                                  \
    double r, l;                                                   \
    if (!RealPair<right, left>(sp, limit, &r, &l)) goto slowLabel; \
    const double x = (expression);                                 \
    if constexpr (right == VT_VAR || left == VT_VAR) {             \
      sp += SlotSizeOf(right) + SlotSizeOf(left) - 16;             \
      *Slot_Value(sp) = RValue_MakeReal(x);                        \
    } else {                                                       \
      sp += 8;                                                     \
      Slot_Write<double>(sp, x);                                   \
    }                                                              \
    pc += 4;                                                       \
    VM_NEXT();                                                     \
  }
    VM_REAL_FORM(D_ADD_DD, VT_DOUBLE, VT_DOUBLE, l + r, arith_outside)
    VM_REAL_FORM(D_SUB_DD, VT_DOUBLE, VT_DOUBLE, l - r, arith_outside)
    VM_REAL_FORM(D_MUL_DD, VT_DOUBLE, VT_DOUBLE, l * r, arith_outside)
    VM_REAL_FORM(D_ADD_DV, VT_DOUBLE, VT_VAR, l + r, arith_outside)
    VM_REAL_FORM(D_SUB_DV, VT_DOUBLE, VT_VAR, l - r, arith_outside)
    VM_REAL_FORM(D_MUL_DV, VT_DOUBLE, VT_VAR, l * r, arith_outside)
    VM_REAL_FORM(D_ADD_VD, VT_VAR, VT_DOUBLE, l + r, arith_outside)
    VM_REAL_FORM(D_SUB_VD, VT_VAR, VT_DOUBLE, l - r, arith_outside)
    VM_REAL_FORM(D_MUL_VD, VT_VAR, VT_DOUBLE, l * r, arith_outside)
    VM_REAL_FORM(D_ADD_VV, VT_VAR, VT_VAR, l + r, arith_outside)
    VM_REAL_FORM(D_SUB_VV, VT_VAR, VT_VAR, l - r, arith_outside)
    VM_REAL_FORM(D_MUL_VV, VT_VAR, VT_VAR, l * r, arith_outside)
#undef VM_REAL_FORM
    // A comparison followed by bt or bf branches at once (the branch word
    // itself still runs as it stands when jumped to).
#define VM_BRANCH_ON(holds)                                                       \
  if (const uint8_t next = ops[pc >> 2]; next == D_BF || next == D_BT) {          \
    cur = pc;                                                                     \
    word = Slot_Read<uint32_t>(bytes + pc);                                       \
    pc = (holds) == (next == D_BT) ? cur + 4 * Word_BranchOffset(word) : cur + 4; \
    VM_BRANCH_TICK();                                                             \
    VM_NEXT();                                                                    \
  }
#define VM_SET_FORM(name, right, left)                                                      \
  VM_OP(name) : {                                                                           \
    double r, l;                                                                            \
    if (!RealPair<right, left>(sp, limit, &r, &l)) goto set_outside;                        \
    sp += SlotSizeOf(right) + SlotSizeOf(left);                                             \
    const bool holds = VM_CompareDifference(Word_SubOperation(word) & 0xF, l - r, epsilon); \
    pc += 4;                                                                                \
    if (!kDebug) VM_BRANCH_ON(holds);                                                       \
    sp -= 8;                                                                                \
    Slot_Write<int64_t>(sp, holds);                                                         \
    VM_NEXT();                                                                              \
  }
    VM_SET_FORM(D_SET_DD, VT_DOUBLE, VT_DOUBLE)
    VM_SET_FORM(D_SET_DV, VT_DOUBLE, VT_VAR)
    VM_SET_FORM(D_SET_VD, VT_VAR, VT_DOUBLE)
    VM_SET_FORM(D_SET_VV, VT_VAR, VT_VAR)
#undef VM_SET_FORM

    // Joined forms: a read of an argument or a local (the decoder found the
    // words after it) and what follows it, as one step. A read of anything but
    // a real runs as the read alone, and the words after it as they come.
#define VM_READ_ARG ArgumentOf(Slot_Read<uint32_t>(bytes + cur + 4))
#define VM_READ_ARG_NAMED NamedArgumentOf(word, Slot_Read<uint32_t>(bytes + cur + 4), frame)
#define VM_READ_LOCAL LocalOf(frame, Slot_Read<uint32_t>(bytes + cur + 4))

    // The read, push.d and a real operation on the two (words 0, 2 and 5).
#define VM_CONSTANT_FORM(name, readOp, readExpression)                                             \
  VM_OP(name) : {                                                                                  \
    VM_RESERVE();                                                                                  \
    const RValue* read = (readExpression);                                                         \
    if (read == nullptr || !IsReal(read)) VM_RUN_AS(readOp);                                       \
    const double l = read->real, r = Slot_Read<double>(bytes + cur + 12);                          \
    const uint32_t operation = Slot_Read<uint32_t>(bytes + cur + 20);                              \
    const uint32_t h = Word_Handler(operation);                                                    \
    pc = cur + 24;                                                                                 \
    if (h == H_SET) {                                                                              \
      const bool holds = VM_CompareDifference(Word_SubOperation(operation) & 0xF, l - r, epsilon); \
      if (!kDebug) VM_BRANCH_ON(holds);                                                            \
      sp -= 8;                                                                                     \
      Slot_Write<int64_t>(sp, holds);                                                              \
      VM_NEXT();                                                                                   \
    }                                                                                              \
    sp -= 16;                                                                                      \
    *Slot_Value(sp) = RValue_MakeReal(h == H_ADD ? l + r : h == H_SUB ? l - r : l * r);            \
    VM_NEXT();                                                                                     \
  }
    VM_CONSTANT_FORM(D_ARG_CONST_OP, D_PUSH_ARG, VM_READ_ARG)
    VM_CONSTANT_FORM(D_ARG_NAMED_CONST_OP, D_PUSH_ARG_NAMED, VM_READ_ARG_NAMED)
    VM_CONSTANT_FORM(D_LOCAL_CONST_OP, D_PUSH_LOCAL_VALUE, VM_READ_LOCAL)
#undef VM_CONSTANT_FORM
#undef VM_BRANCH_ON

    // The read of an argument, then pop.v.v into a plain local that holds
    // nothing to release (words 0 and 2).
#define VM_ARGUMENT_TO_LOCAL(name, readOp, readExpression)                                                \
  VM_OP(name) : {                                                                                         \
    const RValue* read = (readExpression);                                                                \
    const uint32_t store = Slot_Read<uint32_t>(bytes + cur + 12);                                         \
    const bool plain = (store & 0xF0000000u) == (VARREF_SCOPE_IMMEDIATE | VARREF_NO_INDEX);               \
    RValue* local = plain ? LocalOf(frame, store) : nullptr;                                              \
    if (read == nullptr || !IsReal(read) || local == nullptr || HoldsReference(local)) VM_RUN_AS(readOp); \
    CopyValue(local, read);                                                                               \
    pc = cur + 16;                                                                                        \
    VM_NEXT();                                                                                            \
  }
    VM_ARGUMENT_TO_LOCAL(D_ARG_TO_LOCAL, D_PUSH_ARG, VM_READ_ARG)
    VM_ARGUMENT_TO_LOCAL(D_ARG_NAMED_TO_LOCAL, D_PUSH_ARG_NAMED, VM_READ_ARG_NAMED)
#undef VM_ARGUMENT_TO_LOCAL

    // The read, then ret.v from a nested call (words 0 and 2): the value goes
    // straight to the caller's top. A return that ends the run goes the
    // general way.
#define VM_READ_RETURNED(name, readOp, readExpression)                                   \
  VM_OP(name) : {                                                                        \
    const RValue* read = (readExpression);                                               \
    if (read == nullptr || !IsReal(read) || frame->depth == 0) VM_RUN_AS(readOp);        \
    const uint64_t payload = ReadApart(reinterpret_cast<const uint8_t*>(read));          \
    const uint64_t kindAndFlags = ReadApart(reinterpret_cast<const uint8_t*>(read) + 8); \
    sp = VM_PopCall(sp, frame) - 16;                                                     \
    VM_RUN_BUFFER(frame->buffer, frame->pc, VM_StackLimit(frame));                       \
    Slot_Write<uint64_t>(sp, payload);                                                   \
    Slot_Write<uint64_t>(sp + 8, kindAndFlags);                                          \
    VM_NEXT();                                                                           \
  }
    VM_READ_RETURNED(D_ARG_RET, D_PUSH_ARG, VM_READ_ARG)
    VM_READ_RETURNED(D_ARG_NAMED_RET, D_PUSH_ARG_NAMED, VM_READ_ARG_NAMED)
    VM_READ_RETURNED(D_LOCAL_RET, D_PUSH_LOCAL_VALUE, VM_READ_LOCAL)
#undef VM_READ_RETURNED
#undef VM_READ_ARG
#undef VM_READ_ARG_NAMED
#undef VM_READ_LOCAL
    VM_OP(D_ARITH) : {
      if ((word & 0x00FFFF00u) == 0x00220000u) {  // two ints
        VM_NEED(16);
        const uint32_t r = Slot_Read<uint32_t>(sp), l = Slot_Read<uint32_t>(sp + 8);
        const uint32_t h = Word_Handler(word);
        sp += 8;
        Slot_Write<uint32_t>(sp, h == H_ADD ? l + r : h == H_SUB ? l - r : l * r);
        pc += Word_Length(word);
        VM_NEXT();
      }
    arith_outside:
      VM_OUTSIDE(VM_Arithmetic);
    }
    VM_OP(D_ARITH_OTHER) : VM_OUTSIDE(VM_Arithmetic);
    VM_OP(D_UNARY) : VM_OUTSIDE(VM_Unary);
    VM_OP(D_SET) : {
    set_outside:
      VM_OUTSIDE(VM_Compare);
    }
    VM_OP(D_CONV) : VM_OUTSIDE(VM_Convert);
    VM_OP(D_CONV_INT_TO_VALUE) : {
      VM_NEED(8);
      VM_RESERVE();
      const int32_t n = Slot_Read<int32_t>(sp);
      sp -= 8;
      *Slot_Value(sp) = RValue_MakeReal(n);
      pc += 4;
      VM_NEXT();
    }

    // Branches --------------------------------------------------------------
    VM_OP(D_B) : {
      pc = cur + 4 * Word_BranchOffset(word);
      VM_BRANCH_TICK();
      VM_NEXT();
    }
    VM_OP(D_BT) : {
      VM_NEED(8);
      const bool jump = Slot_Read<int32_t>(sp) != 0;
      sp += 8;
      pc = jump ? cur + 4 * Word_BranchOffset(word) : cur + 4;
      VM_BRANCH_TICK();
      VM_NEXT();
    }
    VM_OP(D_BF) : {
      VM_NEED(8);
      const bool jump = Slot_Read<int32_t>(sp) == 0;
      sp += 8;
      pc = jump ? cur + 4 * Word_BranchOffset(word) : cur + 4;
      VM_BRANCH_TICK();
      VM_NEXT();
    }
    VM_OP(D_PUSHENV) : {
      VM_RESERVE();
      pc += Word_Length(word);
      VM_SYNC_OUT();
      sp = VM_PushEnv(word, sp, bytes + cur + 4, frame);
      VM_AFTER_CALL();
      pc = frame->pc;
      VM_NEXT();
    }
    VM_OP(D_POPENV) : {
      pc += Word_Length(word);
      VM_SYNC_OUT();
      sp = VM_PopEnv(word, sp, bytes + cur + 4, frame);
      VM_AFTER_CALL();
      pc = frame->pc;
      VM_NEXT();
    }

    // Calls and returns -----------------------------------------------------
#define VM_SWITCHING(call)   \
  do {                       \
    VM_RESERVE();            \
    pc += Word_Length(word); \
    VM_SYNC_OUT();           \
    sp = (call);             \
    VM_AFTER_CALL();         \
    VM_SYNC_IN();            \
    VM_NEXT();               \
  } while (0)
    VM_OP(D_CALL_SCRIPT) : {
      // The words this loop runs name the call's site, which keeps the
      // callee found last; the words as they stand name the script.
      const int32_t operand = Slot_Read<int32_t>(bytes + cur + 4), argc = int32_t(word & 0xFFFF);
      int32_t id = operand;
      CCode* code = nullptr;
      if constexpr (kDebug) {
        code = ReadyScriptCode(id);
      } else {
        VMCallSite* site = &frame->buffer->callSites[operand];
        if (VM_UNLIKELY(site->generation != Script_Generation())) FindCallee(site);
        id = site->id;
        code = site->code;
      }
      // A script with code ready to run enters here; the others (and every
      // error, trace or stack growth) go the general way.
      if (code != nullptr && sp + 16 * argc <= limit && sp - floor >= VM_CallFrameBytes(code) && !frame->traceCalls) {
        // The frame's position is not written: the record keeps where the
        // caller goes on, and the callee's position starts at 0.
        VMBuffer* const callee = code->buffer;
        sp = VM_PushCall(frame, code, argc, sp, int32_t(pc + 8));
        VM_RUN_BUFFER(callee, 0, sp);  // the callee's record is its limit
        VM_NEXT();
      }
      VM_SWITCHING(VM_CallScriptId(id, argc, sp, frame));
    }
    VM_OP(D_CALL_BUILTIN) : {
      // A builtin may change the epsilon of comparisons.
      VM_RESERVE();
      pc += 8;
      VM_SYNC_OUT();
      sp = VM_CallBuiltin(Slot_Read<int32_t>(bytes + cur + 4), int32_t(word & 0xFFFF), sp, frame);
      VM_AFTER_CALL();
      VM_SYNC_IN();
      epsilon = Math_GetEpsilon();
      VM_NEXT();
    }
    VM_OP(D_CALL) : {
      VM_RESERVE();
      pc += Word_Length(word);
      VM_SYNC_OUT();
      sp = VM_Call(word, sp, bytes + cur + 4, frame);
      VM_AFTER_CALL();
      VM_SYNC_IN();
      epsilon = Math_GetEpsilon();
      VM_NEXT();
    }
    VM_OP(D_RET_VALUE) : {
      if (frame->depth > 0) {
        // The value moves from the callee's top to the caller's.
        // Moved in the two halves it was most likely just written as.
        VM_NEED(16);
        const uint64_t payload = ReadApart(sp), kindAndFlags = ReadApart(sp + 8);
        sp = VM_PopCall(sp, frame) - 16;
        VM_RUN_BUFFER(frame->buffer, frame->pc, VM_StackLimit(frame));
        Slot_Write<uint64_t>(sp, payload);
        Slot_Write<uint64_t>(sp + 8, kindAndFlags);
        VM_NEXT();
      }
      VM_SWITCHING(VM_Return(word, sp, bytes + cur + 4, frame));
    }
    VM_OP(D_RET) : VM_SWITCHING(VM_Return(word, sp, bytes + cur + 4, frame));
    VM_OP(D_EXIT) : VM_SWITCHING(VM_Exit(word, sp, bytes + cur + 4, frame));
#undef VM_SWITCHING

    VM_OP(D_BREAK) : {
      pc += Word_Length(word);
      VM_SYNC_OUT();
      const int32_t before = frame->pc;
      sp = VM_Break(word, sp, bytes + cur + 4, frame);
      VM_AFTER_CALL();
      if (frame->pc != before) {
        // A breakpoint rewound to its word, now the saved instruction: it
        // runs once with every breakpoint disarmed, in the loop that reads
        // words as they stand.
        if constexpr (!kDebug) return RunLoop<true>(frame, sp, true);
        rearm = true;
      }
      pc = frame->pc;
      VM_NEXT();
    }
  }
  // Every decoded form has its handler above.
  VM_SYNC_OUT();
  VM_Error(frame, "Malformed instruction %08x in %s at %08x", word, VM_CodeName(frame), uint32_t(cur));
  return sp;

underflow:
  VM_SYNC_OUT();
  VM_ReportUnderflow(frame);
  return sp;

#undef VM_OP
#undef VM_JUMP
#undef VM_RUN_AS
#undef VM_JUMP_FAST
#undef VM_THREAD
#undef VM_RUN_BUFFER
#undef VM_NEXT
#undef VM_SYNC_OUT
#undef VM_SYNC_IN
#undef VM_NEED
#undef VM_RESERVE
#undef VM_AFTER_CALL
#undef VM_OUTSIDE
#undef VM_BRANCH_TICK
}

}  // namespace

VMServices& VM_Services() { return g_vmServices; }

uint8_t* VM_RunFrame(VMExecFrame* frame, uint8_t* sp) {
  return frame->debug ? RunLoop<true>(frame, sp, false) : RunLoop<false>(frame, sp, false);
}
