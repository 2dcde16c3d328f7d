// Control flow: with-blocks, calls of builtins, extension functions and
// scripts, returns and exits.
#include <cstring>
#include <random>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "interp.h"
#include "vm/vm.h"
#include "world/instance.h"

namespace {

// The with-frame that pushenv leaves on the stack. The tag ties it to its
// own position and a secret of the process, so a popenv that finds anything
// else (bytecode that does not pair them) is refused instead of trusted.
struct WithFrame {
  uint64_t tag;
  uint64_t pad;
  WithIterator it;
};
static_assert(sizeof(WithFrame) % 16 == 0, "with-frames keep the stack aligned");

uint64_t Secret() {
  static const uint64_t secret = [] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device() ^ 0x5A17C0DEull;
  }();
  return secret;
}
uint64_t TagFor(const uint8_t* at) { return Secret() ^ uint64_t(reinterpret_cast<uintptr_t>(at)); }

int32_t BranchTarget(VMExecFrame* frame, uint32_t word) { return frame->current + 4 * Word_BranchOffset(word); }

// Stores `result` (moved) where the first-pushed of `argc` arguments at
// `stack` was, releasing the arguments; returns the new top.
uint8_t* ReplaceArguments(uint8_t* stack, int32_t argc, RValue* result) {
  auto* args = reinterpret_cast<RValue*>(stack);
  for (int32_t i = 0; i < argc; ++i) RValue_FreeToUndefined(&args[i]);
  uint8_t* at = stack + 16 * argc - 16;
  std::memcpy(at, static_cast<const void*>(result), sizeof(RValue));
  return at;
}

// A builtin reads its arguments where they lie on the stack.
uint8_t* CallBuiltinOnStack(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame) {
  RValue result = RValue_MakeReal(0);
  Builtin_CallWithValues(frame->self, frame->other, result, argc, id, reinterpret_cast<RValue*>(stack));
  VM_CurrentFrame() = frame;
  return ReplaceArguments(stack, argc, &result);
}

// A script of the game's native units, or an extension function.
uint8_t* CallNative(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame) {
  auto* args = reinterpret_cast<RValue*>(stack);
  RValue* inlinePointers[16];
  RValue** pointers = argc <= 16 ? inlinePointers : static_cast<RValue**>(MEM_ALLOC(sizeof(RValue*) * size_t(argc)));
  for (int32_t i = 0; i < argc; ++i) pointers[i] = &args[i];
  RValue result = RValue_MakeReal(0);
  Callable_Call(frame->self, frame->other, result, argc, id, pointers);
  if (pointers != inlinePointers) MEM_FREE(pointers);
  VM_CurrentFrame() = frame;
  return ReplaceArguments(stack, argc, &result);
}

}  // namespace

// ---------------------------------------------------------------------------
// With-blocks

int32_t VM_WithFrameSize() { return int32_t(sizeof(WithFrame)); }

uint8_t* VM_PushEnv(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  if ((word & 0x00800000u) != 0) {
    VM_Error(frame, "FOo");
    return stack;
  }
  if (!VM_CanPop(frame, stack, SLOT_SCALAR)) return stack;
  const int32_t target = Slot_Read<int32_t>(stack);
  stack += SLOT_SCALAR;
  if (target == TARGET_LOCAL) {
    VM_Error(frame, "Cannot use local in with statement");
    return stack;
  }
  if (target == TARGET_GLOBAL) {
    VM_Error(frame, "Cannot use global in with statement");
    return stack;
  }
  stack -= sizeof(WithFrame);
  auto* with = reinterpret_cast<WithFrame*>(stack);
  with->tag = TagFor(stack);
  with->pad = 0;
  const int32_t count = With_Begin(&with->it, &frame->self, &frame->other, target);
  // Nothing to visit: straight to the popenv, which ends the block.
  if (count <= 0) frame->pc = BranchTarget(frame, word);
  return stack;
}

uint8_t* VM_PopEnv(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  if (!VM_CanPop(frame, stack, sizeof(WithFrame)) || reinterpret_cast<WithFrame*>(stack)->tag != TagFor(stack)) {
    if (!frame->aborted)
      VM_Error(frame, "popenv without a with-block in %s at %08x", frame->code->name, uint32_t(frame->current));
    return stack;
  }
  auto* with = reinterpret_cast<WithFrame*>(stack);
  const bool leave = (word & 0x00FF0000u) == 0x00F00000u;
  if (!leave && With_Next(&with->it, &frame->self)) {
    frame->pc = BranchTarget(frame, word);
    return stack;
  }
  With_End(&with->it, &frame->self, &frame->other);
  with->tag = 0;
  return stack + sizeof(WithFrame);
}

// ---------------------------------------------------------------------------
// Calls

uint8_t* VM_CallBuiltin(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame) {
  if (!VM_CanPop(frame, stack, 16 * argc)) return stack;
  return id < CALLABLE_SCRIPT_BASE ? CallBuiltinOnStack(id, argc, stack, frame) : CallNative(id, argc, stack, frame);
}

uint8_t* VM_CallScriptId(int32_t id, int32_t argc, uint8_t* stack, VMExecFrame* frame) {
  if (!VM_CanPop(frame, stack, 16 * argc)) return stack;
  CScript* script = Script_Data(id - CALLABLE_SCRIPT_BASE);
  if (script == nullptr) {
    VM_Error(frame, "call to non-existent script\n");
    return stack;
  }
  CCode* code = script->GetCode();
  if (code == nullptr || code->buffer == nullptr) {
    // A script of the game's native units, or one with nothing to run.
    if (script->compiled != nullptr) return CallNative(id, argc, stack, frame);
    RValue zero = RValue_MakeReal(0);
    return ReplaceArguments(stack, argc, &zero);
  }
  if (!VMBuffer_Ready(code->buffer)) {
    VM_Error(frame, "Malformed bytecode in %s at %08x: %s", code->name, uint32_t(code->buffer->faultOffset),
             code->buffer->fault);
    return stack;
  }
  if (VM_TraceScripts()) DebugConsole()->Output("script call = %s\n", code->name);
  stack = VM_GrowStack(stack, frame, VM_CALL_RESERVE + 16 * int32_t(code->localsCount));
  if (stack == nullptr) return nullptr;
  return VM_PushCall(frame, code, argc, stack, frame->pc);
}

uint8_t* VM_Call(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  if (!Word_HasOperand(word) || Word_Type1(word) != VT_INT) {
    VM_Error(frame, Word_Type1(word) == VT_VAR ? "DoCall :: calling function values needs the object-script runtime"
                                               : "DoCall :: Execution Engine type error");
    return stack;
  }
  int32_t id = Slot_Read<int32_t>(operand);
  int32_t argc = int32_t(word & 0xFFFF);
  if (id == CALLABLE_SCRIPT_EXECUTE_INTERPRETED) {
    if (argc == 0 || !VM_CanPop(frame, stack, 16 * argc)) {
      if (!frame->aborted) VM_Error(frame, "call to non-existent script\n");
      return stack;
    }
    id = RValue_ToInt32(Slot_Value(stack)) + CALLABLE_SCRIPT_BASE;
    RValue_FreeToUndefined(Slot_Value(stack));
    stack += 16;
    --argc;
  }
  if (id >= CALLABLE_SCRIPT_BASE && id < CALLABLE_SCRIPT_EXECUTE_INTERPRETED)
    return VM_CallScriptId(id, argc, stack, frame);
  if (id < 0) {
    VM_Error(frame, "DoCall :: Execution Engine type error");
    return stack;
  }
  return VM_CallBuiltin(id, argc, stack, frame);
}

// ---------------------------------------------------------------------------
// Returns

uint8_t* VM_Return(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const uint32_t type = (word >> 16) & 0xFF;
  RValue result = RValue_MakeUndefined();
  if (type != VT_EXTENDED && type <= VT_STRING) {
    if (!VM_CanPop(frame, stack, Type_SlotSize(type))) return stack;
    stack = VM_SlotToValue(&result, type, stack);
    if (type == VT_LONG) result = RValue_MakeInt64(Slot_Read<int64_t>(stack - 8));
  } else if (type != VT_EXTENDED) {
    result = RValue_MakeReal(0);
  }
  if (frame->depth == 0) {
    // The run ends; its result stays on top for the caller of the run.
    stack -= 16;
    std::memcpy(stack, &result, sizeof result);
    frame->pc = frame->buffer->size;
    frame->returned = true;
    return stack;
  }
  stack = VM_PopCall(stack, frame) - 16;
  std::memcpy(stack, &result, sizeof result);
  return stack;
}

uint8_t* VM_Exit(uint32_t, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  if (frame->depth == 0) {
    frame->pc = frame->buffer->size;
    return stack;
  }
  stack = VM_PopCall(stack, frame) - 16;
  *Slot_Value(stack) = RValue_MakeReal(0);
  return stack;
}
