// The interpreter's internals: the buffer of one code entry, the execution
// frame, the call record of nested script calls, and the handlers that the
// instruction loop shares with its helper files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/program.h"
#include "core/value.h"
#include "vm/bytecode.h"

struct CInstance;
struct ZRObjectBase;

// One entry of a debug table: a code offset and the source position (in
// characters) it maps to.
struct DebugEntry {
  int32_t codeOffset;
  int32_t sourcePosition;
};

// How the loop runs an instruction, decoded once per buffer (one byte per
// code word). The general forms run by the handler bits; the others are the
// hot forms, decided from the word and its operand. 0 marks the end of the
// code (the byte after the last word) and the operand words.
// Several entries a line, which the formatter would run together.
// clang-format off
#define VM_DECODED_OPS(X)                                                                            \
  X(D_END)                                                                                           \
  X(D_PUSH) X(D_PUSH_LOCAL) X(D_PUSH_GLOBAL) X(D_PUSH_BUILTIN) X(D_PUSH_IMMEDIATE) X(D_POP) X(D_DUP) \
  X(D_CONV) X(D_ARITH) X(D_ARITH_OTHER) X(D_UNARY) X(D_SET) X(D_B) X(D_BT) X(D_BF) X(D_CALL)          \
  X(D_PUSHENV) X(D_POPENV) X(D_RET) X(D_EXIT) X(D_POPZ) X(D_BREAK)                                   \
  X(D_PUSH_8)              /* push.d, push.l */                                                      \
  X(D_PUSH_4)              /* push.i, push.f, push.b */                                              \
  X(D_PUSH_ARG)            /* push.v of an argument of the running script */                         \
  X(D_PUSH_ARG_NAMED)      /* argument0 .. argument15 read by name (push.b, or push.v on self) */    \
  X(D_PUSH_LOCAL_VALUE)    /* push.v of a local */                                                   \
  X(D_ADD_DD) X(D_SUB_DD) X(D_MUL_DD)                                                                \
  X(D_ADD_DV) X(D_SUB_DV) X(D_MUL_DV) /* right a double, left a value */                             \
  X(D_ADD_VD) X(D_SUB_VD) X(D_MUL_VD)                                                                \
  X(D_ADD_VV) X(D_SUB_VV) X(D_MUL_VV)                                                                \
  X(D_SET_DD) X(D_SET_DV) X(D_SET_VD) X(D_SET_VV) /* comparisons of reals */                         \
  X(D_POP_LOCAL_FAST)      /* pop.v.v into a local */                                                \
  X(D_CONV_INT_TO_VALUE)   /* conv.i.v */                                                            \
  X(D_CALL_BUILTIN)        /* call.i of a builtin */                                                 \
  X(D_CALL_SCRIPT)         /* call.i of a script */                                                  \
  X(D_RET_VALUE)           /* ret.v */                                                               \
  /* A read as above, push.d and a real add, sub, mul or set of the two, run as one */               \
  X(D_ARG_CONST_OP) X(D_ARG_NAMED_CONST_OP) X(D_LOCAL_CONST_OP)                                     \
  /* An argument read as above, then pop.v.v into a local (var n = argument0), run as one */         \
  X(D_ARG_TO_LOCAL) X(D_ARG_NAMED_TO_LOCAL)                                                          \
  /* A read as above, then ret.v of it (return n), run as one */                                     \
  X(D_ARG_RET) X(D_ARG_NAMED_RET) X(D_LOCAL_RET)
// clang-format on

enum DecodedOp : uint8_t {
#define VM_ENUM_OP(name) name,
  VM_DECODED_OPS(VM_ENUM_OP)
#undef VM_ENUM_OP
      D_COUNT
};

// The decoded form of the instruction `word` with its operand (which must
// lie inside the code when the word has one).
DecodedOp VM_DecodeWord(uint32_t word, const uint8_t* operand);
// Runs common runs of instructions as one step where the decoded `ops` of
// `code` show them: a read of a variable, a push of a double constant and a
// real operation on the two (n - 1, i < 10); an argument stored into a local
// (var n = argument0); a read returned (return n). Each word keeps its own
// form for a jump to it.
void VM_FuseForms(const uint8_t* code, int32_t size, uint8_t* ops);
// The argument number that builtin variable `id` names (argument0 ..
// argument15), or -1.
int32_t VM_NamedArgument(int32_t id);
// The builtin variable id of argument0 (argument1 .. argument15 follow it),
// known once a read by name has been decoded; -1 before.
extern int32_t VM_NamedArgumentBase;

// A script call as the loop last resolved it: its callee's code, good while
// the script table's generation is still `generation` (0: not looked up).
struct VMCallSite {
  CCode* code = nullptr;
  uint32_t generation = 0;
  int32_t id = 0;  // the callable id the call names
};

struct VMBuffer {
  virtual ~VMBuffer();
  int32_t size = 0;                   // bytes of bytecode
  uint32_t fileOffset = 0;            // of the bytecode in the container
  const uint8_t* fileCode = nullptr;  // the bytecode as the file holds it
  uint8_t* code = nullptr;            // owned, patched copy (made on first run)
  // The words as checked and decoded, which breakpoints never patch: the
  // loop without the debugger runs these (owned, made with `ops`).
  uint8_t* runCode = nullptr;
  uint8_t* ops = nullptr;           // one DecodedOp per code word
  const void** threaded = nullptr;  // the loop's handler of each code word (made on first use)
  // One per script call (call.i of a script id): the operand of such a call
  // in `runCode` is the index of its site here.
  VMCallSite* callSites = nullptr;
  bool prepared = false;
  // Code that is not the container's (the debugger's watch code): the
  // container's resolved operands do not apply to it.
  bool detached = false;
  bool endsWithValue = true;    // an end without `ret` leaves a value (or nothing) on top
  int32_t faultOffset = -1;     // first malformed instruction
  const char* fault = nullptr;  // why it is malformed
  // Debug information (when the game carries it).
  DebugEntry* debugEntries = nullptr;
  int32_t debugCount = 0;
  char* source = nullptr;  // owned source text
};

// Builds the patched copy, renumbers old bytecode, checks every instruction
// and decodes the hot forms; false when the code is malformed (`fault` says
// why). Done once per buffer.
bool VMBuffer_Setup(VMBuffer* buffer);
// Follows every path through `code` with the kinds of the slots it leaves on
// the stack; false when an instruction would read a slot as another kind, cut
// a slot, or paths would meet with different stacks. `endsWithValue` tells
// whether every end other than `ret` leaves nothing or a value on top.
bool VMBuffer_CheckStack(const uint8_t* code, int32_t size, int32_t* faultAt, const char** fault, bool* endsWithValue);
// No instruction pushes more than this (dup of 256 values); the loop keeps
// this much free below the stack position before each push.
inline constexpr int32_t VM_INSTRUCTION_RESERVE = 16 * 257 + 256;
// Bytes of the frame that pushenv leaves on the stack.
int32_t VM_WithFrameSize();
inline bool VMBuffer_Ready(VMBuffer* buffer) {
  return buffer->prepared ? buffer->fault == nullptr : VMBuffer_Setup(buffer);
}

struct VMCallRecord {
  int32_t returnPc;
  int32_t callerArgCount;
  int32_t callerRecordFromTop;  // -1 for none
  int32_t callerArgsFromTop;
  CInstance* callerSelf;
  CInstance* callerOther;
  CCode* callerCode;
  // The caller's locals: `callerStackLocals` slots right after the caller's
  // own record, or (with none there) a borrowed object's slots.
  RValue* callerLocalSlots;
  int32_t callerLocalCount;
  int32_t callerStackLocals;
  VMBuffer* callerBuffer;  // the caller's code's buffer, at hand for the return
};
static_assert(sizeof(VMCallRecord) % 16 == 0, "records keep the values beside them aligned");

struct VMExecFrame {
  VMExecFrame* child = nullptr;
  VMExecFrame* parent = nullptr;
  uint8_t* stackBlock = nullptr;
  int32_t stackSize = 0;
  // The running code's local variables. A run or call that makes its own
  // keeps them on the VM stack right after its call record (`stackLocals`
  // of them, released when it ends); a run given a locals object reads that
  // object's slots.
  RValue* localSlots = nullptr;
  int32_t localCount = 0;
  int32_t stackLocals = 0;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  RValue* args = nullptr;
  int32_t argCount = 0;
  CCode* code = nullptr;       // the running code entry
  VMBuffer* buffer = nullptr;  // its words, decoded forms and size
  VMCallRecord* callRecord = nullptr;
  VMCallRecord* initialRecord = nullptr;
  int32_t pc = 0;
  int32_t current = 0;
  int32_t depth = 0;
  bool aborted = false;     // an error ends the run
  bool returned = false;    // `ret` at depth 0 ended the run: its value is on top
  bool debug = false;       // the loop with debugger support runs
  bool traceCalls = false;  // script calls are written to the debug console
};

// The name of the code a frame runs, for messages.
inline const char* VM_CodeName(const VMExecFrame* frame) {
  return frame->code != nullptr && frame->code->name != nullptr ? frame->code->name : "<unknown>";
}

// Runs the frame's code from its position to the end of the run (or an
// error); returns the stack position (null after a stack overflow).
uint8_t* VM_RunFrame(VMExecFrame* frame, uint8_t* sp);

// The running frame; null outside the interpreter.
VMExecFrame*& VM_CurrentFrame();

// The error exit of every instruction: reports and ends the run.
void VM_Error(VMExecFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Slots ---------------------------------------------------------------------

template <typename T>
inline T Slot_Read(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}
template <typename T>
inline void Slot_Write(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}
inline RValue* Slot_Value(uint8_t* at) { return reinterpret_cast<RValue*>(at); }

// Turns the slot of `type` on top into a value (a string slot's reference
// moves into it) and returns the position past it.
uint8_t* VM_SlotToValue(RValue* out, uint32_t type, uint8_t* stack);
// Releases the slot of `type` on top and returns the position past it.
uint8_t* VM_DropSlot(uint32_t type, uint8_t* stack);

// The comparison kinds of `set` on a difference, with the maths epsilon.
inline bool VM_CompareDifference(uint32_t comparison, double d, double e) {
  switch (comparison) {
    case CMP_LT: return d < -e;
    case CMP_LE: return d <= e;
    case CMP_EQ: return -e <= d && d <= e;
    case CMP_NE: return d < -e || d > e;
    case CMP_GE: return d >= -e;
    case CMP_GT: return d > e;
    default: return false;
  }
}

// Handlers -------------------------------------------------------------------
// Each takes the instruction word, the stack position, the operand (the word
// after the instruction) and the frame, and returns the new stack position.

using VMHandlerFn = uint8_t* (*)(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);

uint8_t* VM_Arithmetic(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Unary(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Compare(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Convert(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);

uint8_t* VM_Push(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PushLocal(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PushGlobal(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PushBuiltin(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Pop(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PopLocalFast(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Dup(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PopNull(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);

uint8_t* VM_PushEnv(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_PopEnv(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Call(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_CallBuiltin(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame);
uint8_t* VM_CallScriptId(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame);
uint8_t* VM_Return(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_Exit(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);
// The local slots of a run of `code` given no locals object: as many as the
// variable chunk declares (or the code, when it declares more).
int32_t VM_RunLocalCount(const CCode* code);
// Marks `count` local slots unset (a call's locals before its first store).
// Each is written as two 8-byte halves, flags and kind together: the loop
// reads a kind with its flags as one 8-byte half, and a read across two
// narrower writes would wait for them to land.
inline void VM_UnsetLocals(RValue* slots, int32_t count) {
  static_assert(offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12, "flags, then kind, after the payload");
  for (int32_t i = 0; i < count; ++i) {
    auto* at = reinterpret_cast<uint8_t*>(&slots[i]);
    Slot_Write<uint64_t>(at, 0);
    Slot_Write<uint64_t>(at + 8, uint64_t(VALUE_UNSET) << 32);
  }
}
// The local slots of a call whose record is `record`: the `stackLocals`
// after it, else `slots` (a borrowed object's, or none).
inline RValue* VM_LocalsAfter(VMCallRecord* record, int32_t stackLocals, RValue* slots) {
  return stackLocals > 0 ? reinterpret_cast<RValue*>(record + 1) : slots;
}

// Makes room: when fewer than `need` bytes are left below `stack`, the stack
// moves into a larger block. Returns the (possibly moved) position, or null
// after reporting a stack overflow.
uint8_t* VM_MoveStack(uint8_t* stack, VMExecFrame* frame, int32_t need);
inline uint8_t* VM_GrowStack(uint8_t* stack, VMExecFrame* frame, int32_t need) {
  return stack - frame->stackBlock >= need ? stack : VM_MoveStack(stack, frame, need);
}
// The lowest position a nested call's own stack may not rise above.
inline uint8_t* VM_StackLimit(VMExecFrame* frame) { return reinterpret_cast<uint8_t*>(frame->callRecord); }

void VM_ReportUnderflow(VMExecFrame* frame);
// Checks that `bytes` can be popped; reports a stack underflow otherwise.
inline bool VM_CanPop(VMExecFrame* frame, const uint8_t* stack, int32_t bytes) {
  if (stack + bytes <= VM_StackLimit(frame)) return true;
  VM_ReportUnderflow(frame);
  return false;
}

// The string of the container's string table at `index`, null when none.
const char* Bytecode_String(int32_t index);
// A new record of that string (null when none): a constant pushed again
// and again is measured, and found one-byte or not, once.
StringRef* Bytecode_NewString(int32_t index);
// Gives a newly loaded entry of code index `index` its line table and source
// text from the debug records, when they hold them.
void Bytecode_AttachDebugRecords(CCode* code, VMBuffer* buffer, int32_t index);
void Bytecode_ResetDebugRecords();
// Replaces a buffer's debug information: `count` {code offset, source
// position} pairs and the source text (both copied; either may be empty).
void VMBuffer_SetDebugInfo(VMBuffer* buffer, const DebugEntry* entries, int32_t count, const char* source);
// The name an occurrence chain gave the operand at `fileOffset`, or null.
const char* Bytecode_OperandName(uint32_t fileOffset);

// A buffer over the bytecode of CODE record `index` (filling the entry's
// name and header words); null when the record has no bytecode.
VMBuffer* Bytecode_LoadEntry(CCode* code, int32_t index);

// Switches the frame to run a buffer (prepared) from its start.
inline void VM_EnterBuffer(VMExecFrame* frame, CCode* code, VMBuffer* buffer) {
  frame->code = code;
  frame->buffer = buffer;
  frame->pc = 0;
}
void VM_EnterCode(VMExecFrame* frame, CCode* code);

// Debugger support: the breakpoint instruction.
uint8_t* VM_Break(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame);

// Room a script call needs below the stack position: its record and the
// first pushes of the callee (its local slots come on top of this).
inline constexpr int32_t VM_CALL_RESERVE = 1024 + int32_t(sizeof(VMCallRecord));
static_assert(VM_CALL_RESERVE <= VM_INSTRUCTION_RESERVE, "room for a push is room for a call");
// Bytes a call of `code` lays below its arguments: its locals and record.
inline int32_t VM_CallFrameBytes(const CCode* code) {
  return int32_t(sizeof(VMCallRecord)) + 16 * int32_t(code->localsCount);
}

// Enters `code` (its buffer prepared) as a nested call whose `argc`
// arguments are the values on top of `stack`; its locals (unset) lie
// between the arguments and its record. The stack must have
// VM_CallFrameBytes(code) bytes free; the caller goes on at `returnPc`.
// Returns the callee's stack position.
inline uint8_t* VM_PushCall(VMExecFrame* frame, CCode* code, int32_t argc, uint8_t* stack, int32_t returnPc) {
  uint8_t* end = frame->stackBlock + frame->stackSize;
  VMBuffer* const buffer = code->buffer;
  const int32_t localCount = code->localsCount;
  RValue* locals = reinterpret_cast<RValue*>(stack) - localCount;
  auto* record = reinterpret_cast<VMCallRecord*>(locals) - 1;
  record->returnPc = returnPc;
  record->callerArgCount = VM_ArgCount;
  // Distances from the end survive the stack moving to a larger block.
  record->callerRecordFromTop = int32_t(end - reinterpret_cast<uint8_t*>(frame->callRecord));
  record->callerArgsFromTop = int32_t(end - reinterpret_cast<uint8_t*>(VM_Args));
  record->callerSelf = frame->self;
  record->callerOther = frame->other;
  record->callerCode = frame->code;
  record->callerBuffer = frame->buffer;
  record->callerLocalSlots = frame->localSlots;
  record->callerLocalCount = frame->localCount;
  record->callerStackLocals = frame->stackLocals;
  frame->callRecord = record;
  VM_Args = reinterpret_cast<RValue*>(stack);
  VM_ArgCount = argc;
  VM_UnsetLocals(locals, localCount);
  frame->localSlots = locals;
  frame->localCount = localCount;
  frame->stackLocals = localCount;
  VM_EnterBuffer(frame, code, buffer);
  ++frame->depth;
  return reinterpret_cast<uint8_t*>(record);
}

// Releases the values of the slots from `slot` up to `end`.
[[gnu::noinline]] void VM_ReleaseSlots(RValue* slot, RValue* end);
// Releases a run of slots being popped. Most hold nothing to release: they
// are looked over with no call, and the first that holds a reference hands
// the rest of the run to VM_ReleaseSlots.
inline void VM_ReleaseRun(RValue* slot, RValue* end) {
  for (; slot < end; ++slot) {
    if (slot->HoldsReference()) [[unlikely]] {
      VM_ReleaseSlots(slot, end);
      return;
    }
  }
}

// Leaves a nested call without a result: releases its arguments and locals
// and returns the caller's position (above the arguments).
inline uint8_t* VM_PopCall(uint8_t*, VMExecFrame* frame) {
  VMCallRecord* record = frame->callRecord;
  RValue* locals = reinterpret_cast<RValue*>(record + 1);
  const int32_t localCount = frame->stackLocals;
  RValue* args = locals + localCount;
  const int32_t argc = VM_ArgCount;
  // The locals and the arguments after them, popped as one run of slots:
  // their values are released, not reset.
  VM_ReleaseRun(locals, args + argc);
  uint8_t* end = frame->stackBlock + frame->stackSize;
  frame->self = record->callerSelf;
  frame->other = record->callerOther;
  VM_Args = reinterpret_cast<RValue*>(end - record->callerArgsFromTop);
  VM_ArgCount = record->callerArgCount;
  frame->callRecord = reinterpret_cast<VMCallRecord*>(end - record->callerRecordFromTop);
  frame->localCount = record->callerLocalCount;
  frame->stackLocals = record->callerStackLocals;
  frame->localSlots = VM_LocalsAfter(frame->callRecord, frame->stackLocals, record->callerLocalSlots);
  VM_EnterBuffer(frame, record->callerCode, record->callerBuffer);
  frame->pc = record->returnPc;
  --frame->depth;
  return reinterpret_cast<uint8_t*>(args + argc);
}
