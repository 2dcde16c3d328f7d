// Stack and variable instructions: constants, variable reads and writes by
// scope, `dup` and `popz`.
#include <cstring>

#include "core/value.h"
#include "core/builtins.h"
#include "core/program.h"
#include "vm/debugger.h"
#include "interp.h"
#include "vm/vm.h"
#include "world/instance.h"

namespace {

constexpr int32_t kScopeGlobalScoped = -11;
constexpr int32_t kScopeArgument = VM_SCOPE_ARGUMENT;
constexpr int32_t kScopeUnset = -14;

// A decoded variable reference.
struct Reference {
  int32_t id;
  int32_t scope;
  int32_t index;
  uint32_t bits;
};

// Pops the index and the scope as the reference asks. False after an error.
bool DecodeReference(VMExecFrame* frame, uint32_t word, const uint8_t* operand, bool hasOperand, uint8_t** stack,
                     Reference* ref) {
  if (!hasOperand) {
    *ref = Reference{-1, Word_Immediate(word), ARRAY_INDEX_NONE, 0};
    return true;
  }
  const uint32_t bits = Slot_Read<uint32_t>(operand);
  ref->bits = bits;
  ref->id = int32_t(bits & VARREF_ID_MASK);
  ref->index = ARRAY_INDEX_NONE;
  if ((bits & VARREF_NO_INDEX) == 0) {
    if (!VM_CanPop(frame, *stack, SLOT_SCALAR)) return false;
    ref->index = Slot_Read<int32_t>(*stack);
    *stack += SLOT_SCALAR;
  }
  if ((bits & VARREF_SCOPE_IMMEDIATE) != 0) {
    ref->scope = Word_Immediate(word);
  } else {
    if (!VM_CanPop(frame, *stack, SLOT_SCALAR)) return false;
    ref->scope = Slot_Read<int32_t>(*stack);
    *stack += SLOT_SCALAR;
  }
  if ((bits & VARREF_SCOPE_INSTANCE) != 0) ref->scope += 100000;
  return true;
}

const char* NameOf(VMExecFrame* frame, const Reference& ref) {
  // An argument reference holds the argument's number, not a variable id:
  // its name is the one its occurrence chain gave it.
  if (ref.scope == kScopeArgument && frame->buffer != nullptr && !frame->buffer->detached) {
    if (const char* name = Bytecode_OperandName(frame->buffer->fileOffset + uint32_t(frame->current) + 4)) return name;
  }
  return Code_Variable_GetName(frame->code != nullptr ? frame->code->name : nullptr, ref.scope, ref.id);
}

// The object name used in messages: the scope's, or self's for self.
const char* TargetText(VMExecFrame* frame, int32_t scope) {
  if (scope == TARGET_SELF || scope == TARGET_BUILTIN || scope < TARGET_LOCAL) {
    return frame->self != nullptr ? Variable_TargetObjectName(frame->self->id) : "<unknown_object>";
  }
  if (scope == TARGET_OTHER)
    return frame->other != nullptr ? Variable_TargetObjectName(frame->other->id) : "<unknown_object>";
  return Variable_TargetObjectName(scope);
}

RValue* LocalSlot(VMExecFrame* frame, int32_t id) {
  const int32_t n = id - VARIABLE_ID_BASE;
  if (n < 0 || n >= frame->localCount) return nullptr;
  return &frame->localSlots[n];
}

bool GlobalDeclared(int32_t id) {
  const int32_t n = id - VARIABLE_ID_BASE;
  return n >= 0 && n < Variable_GlobalDeclaredCount() && Variable_GlobalDeclared()[n] == 1;
}

bool Read(VMExecFrame* frame, const Reference& ref, RValue* out) {
  switch (ref.scope) {
    case TARGET_SELF: return frame->self != nullptr && Variable_GetOnInstance(frame->self, ref.id, ref.index, out);
    case TARGET_OTHER: return frame->other != nullptr && Variable_GetOnInstance(frame->other, ref.id, ref.index, out);
    case TARGET_NOONE: Variable_NotFound() = true; return false;
    case TARGET_GLOBAL: return Variable_GetGlobal(ref.id, ref.index, out);
    case TARGET_BUILTIN:
    case -8:
      if (ref.scope == -8 && ref.id >= VARIABLE_ID_BASE) {
        if (RValue* slot = LocalSlot(frame, ref.id); slot != nullptr && slot->Kind() != VALUE_UNSET)
          return RValue_GetIndexed(out, slot, ref.index);
      }
      if (GlobalDeclared(ref.id)) return Variable_GetGlobal(ref.id, ref.index, out);
      return frame->self != nullptr && Variable_GetOnInstance(frame->self, ref.id, ref.index, out);
    case TARGET_LOCAL: {
      RValue* slot = LocalSlot(frame, ref.id);
      return slot != nullptr && RValue_GetIndexed(out, slot, ref.index);
    }
    case kScopeGlobalScoped: return Variable_GetGlobalScoped(ref.id, ref.index, out);
    case kScopeArgument: {
      const int32_t n = ref.id & 0xFF;
      if ((ref.id & 0xFF00) != 0 || VM_Args == nullptr || n >= VM_ArgCount) return true;  // stays unset
      RValue_CopyConstruct(out, &VM_Args[n]);
      return true;
    }
    case kScopeUnset: return true;
    default:
      if (ref.scope >= 0) return Variable_GetOnTarget(ref.scope, ref.id, ref.index, out);
      return false;
  }
}

// False when the write failed (a read-only variable).
bool Write(VMExecFrame* frame, const Reference& ref, RValue* value) {
  switch (ref.scope) {
    case TARGET_SELF: return frame->self != nullptr && Variable_SetOnInstance(frame->self, ref.id, ref.index, value);
    case TARGET_OTHER: return frame->other != nullptr && Variable_SetOnInstance(frame->other, ref.id, ref.index, value);
    case TARGET_GLOBAL: Variable_SetGlobal(ref.id, ref.index, value); return true;
    case TARGET_BUILTIN:
    case -8:
      if (GlobalDeclared(ref.id)) {
        Variable_SetGlobal(ref.id, ref.index, value);
        return true;
      }
      return frame->self != nullptr && Variable_SetOnInstance(frame->self, ref.id, ref.index, value);
    case TARGET_LOCAL:
      if (RValue* slot = LocalSlot(frame, ref.id)) RValue_SetIndexed(slot, value, ref.index);
      return true;
    case kScopeGlobalScoped: Variable_SetGlobalScoped(ref.id, ref.index, value); return true;
    case kScopeArgument: {
      const int32_t n = ref.id & 0xFF;
      if ((ref.id & 0xFF00) != 0) {
        VM_Error(frame, "Unable to find any instance for argument scope '%d / %d'", n, (ref.id >> 8) & 0xFF);
        return true;
      }
      if (VM_Args != nullptr && n < VM_ArgCount) RValue_SetIndexed(&VM_Args[n], value, ref.index);
      return true;
    }
    default:
      if (ref.scope >= 0) return Variable_SetOnTarget(ref.scope, ref.id, ref.index, value);
      return true;
  }
}

bool ObjectScriptScope(int32_t scope) { return scope == -9 || scope == -10 || scope == -12; }

uint8_t* PushVariable(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  Reference ref{};
  if (!DecodeReference(frame, word, operand, Word_HasOperand(word), &stack, &ref)) return stack;
  if (ObjectScriptScope(ref.scope)) {
    VM_Error(
        frame,
        "Push :: Execution Error - Variable Get %d.%s(%d, %d): object-script scopes need the object-script runtime",
        ref.scope, NameOf(frame, ref), ref.id, ref.index);
    return stack;
  }
  stack -= 16;
  RValue* out = Slot_Value(stack);
  out->i64 = 0;
  out->flags = 0;
  out->kind = VALUE_UNSET;
  g_ArrayIndexError.pending = false;
  Variable_NotFound() = false;
  const bool ok = Read(frame, ref, out);
  if (!ok) {
    RValue_Destruct(out);
    if (g_ArrayIndexError.pending) {
      g_ArrayIndexError.pending = false;
      VM_Error(frame, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
               g_ArrayIndexError.row, g_ArrayIndexError.column, g_ArrayIndexError.rowCount, g_ArrayIndexError.rowLength,
               ref.scope, NameOf(frame, ref), ref.id, ref.index);
    } else if (Variable_NotFound() || ref.scope == TARGET_NOONE) {
      VM_Error(frame, "Unable to find any instance for object index '%d' name '%s'", ref.scope,
               Variable_TargetObjectName(ref.scope));
    } else {
      const int32_t shown = ref.scope == TARGET_SELF && frame->self != nullptr ? frame->self->id : ref.scope;
      VM_Error(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, NameOf(frame, ref), ref.id,
               ref.index);
    }
    return stack + 16;
  }
  if (out->Kind() == VALUE_UNSET && !ObjectScript_Enabled()) {
    VM_Error(frame, "Variable %s.%s(%d, %d) not set before reading it.", TargetText(frame, ref.scope),
             NameOf(frame, ref), ref.id, ref.index);
    return stack + 16;
  }
  return stack;
}

// Copies a value onto raw storage as a new owner would hold it.
void CopyAsOwner(RValue* dst, const RValue* src) { RValue_CopyConstruct(dst, src); }

}  // namespace

uint8_t* VM_Push(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  switch (Word_Type1(word)) {
    case VT_STRING:
    case VT_DEBUG_STRING: {
      // Debugger strings index the string table of the watch code being run.
      const int32_t index = Slot_Read<int32_t>(operand);
      StringRef* record = nullptr;
      if (Word_Type1(word) == VT_STRING) {
        record = Bytecode_NewString(index);
      } else if (const char* text = VM_DebuggerString(index)) {
        record = StringRef::Create(text);
      }
      stack -= SLOT_SCALAR;
      Slot_Write<StringRef*>(stack, record);
      return stack;
    }
    case VT_VAR: return PushVariable(word, stack, operand, frame);
    case VT_UNDEFINED:
      stack -= 16;
      *Slot_Value(stack) = RValue_MakeUndefined();
      return stack;
    default: VM_Error(frame, "Push :: Execution Error - Instruction malformed"); return stack;
  }
}

uint8_t* VM_PushLocal(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  const int32_t id = int32_t(Slot_Read<uint32_t>(operand) & VARREF_ID_MASK);
  RValue* slot = LocalSlot(frame, id);
  if (slot == nullptr || slot->Kind() == VALUE_UNSET) {
    Reference ref{id, TARGET_LOCAL, ARRAY_INDEX_NONE, 0};
    VM_Error(frame, "local variable %s(%d, %d) not set before reading it.", NameOf(frame, ref), id, ARRAY_INDEX_NONE);
    return stack;
  }
  (void)word;
  stack -= 16;
  CopyAsOwner(Slot_Value(stack), slot);
  return stack;
}

uint8_t* VM_PushGlobal(uint32_t, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  const int32_t id = int32_t(Slot_Read<uint32_t>(operand) & VARREF_ID_MASK);
  ZRObjectBase* global = Variable_GlobalObject();
  const int32_t n = id - VARIABLE_ID_BASE;
  RValue* slot = global != nullptr && n >= 0 && n < global->slotCount && global->slots != nullptr ? &global->slots[n]
                                                                                                  : nullptr;
  if (slot == nullptr || slot->Kind() == VALUE_UNSET) {
    Reference ref{id, TARGET_GLOBAL, ARRAY_INDEX_NONE, 0};
    VM_Error(frame, "global variable name '%s' index (%d) not set before reading it.", NameOf(frame, ref), id);
    return stack;
  }
  stack -= 16;
  CopyAsOwner(Slot_Value(stack), slot);
  return stack;
}

uint8_t* VM_PushBuiltin(uint32_t, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  const int32_t id = int32_t(Slot_Read<uint32_t>(operand) & VARREF_ID_MASK);
  if (id >= BuiltinVariable_Count()) {
    VM_Error(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", id, BuiltinVariable_Count());
    return stack;
  }
  stack -= 16;
  RValue* out = Slot_Value(stack);
  *out = RValue_MakeReal(0);
  const BuiltinVariableEntry& entry = BuiltinVariable_Get(id);
  if (entry.getter != nullptr) entry.getter(nullptr, ARRAY_INDEX_NONE, out);
  return stack;
}

uint8_t* VM_Pop(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
  if (t1 == VT_EXTENDED) {
    // The stack shuffle: the top slot moves below the `n` bytes above it.
    const int32_t s = Type_SlotSize(t2);
    const int32_t n = 4 * int32_t(int8_t(word & 0xFF)) * (s == 16 ? 1 : 2);
    const int32_t move = 4 * int32_t(int8_t((word >> 8) & 0xFF)) * (s == 16 ? 1 : 2);
    if (n < 0 || move < 0 || s == 0 || !VM_CanPop(frame, stack, s + n) ||
        (move > 0 && !VM_CanPop(frame, stack, move))) {
      if (n < 0 || move < 0 || s == 0) VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
      return stack;
    }
    uint8_t saved[16];
    std::memcpy(saved, stack, size_t(s));
    std::memmove(stack, stack + s, size_t(n));
    std::memcpy(stack + n, saved, size_t(s));
    return stack + move;
  }
  if (t1 != VT_INT && t1 != VT_VAR) {
    VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
    return stack;
  }
  RValue value = RValue_MakeUndefined();
  bool haveValue = false;
  auto takeValue = [&](uint8_t** at) -> bool {
    const int32_t size = Type_SlotSize(t2);
    if (t2 == VT_UNDEFINED) {
      value.kind = VALUE_UNSET;
      return true;
    }
    if (size == 0 ||
        (t2 != VT_DOUBLE && t2 != VT_INT && t2 != VT_LONG && t2 != VT_BOOL && t2 != VT_VAR && t2 != VT_STRING)) {
      VM_Error(frame, "Pop :: Execution Engine");
      return false;
    }
    if (!VM_CanPop(frame, *at, size)) return false;
    *at = VM_SlotToValue(&value, t2, *at);
    // A popped int64 of the value form keeps its width.
    if (t2 == VT_LONG && t1 == VT_VAR) value = RValue_MakeInt64(Slot_Read<int64_t>(*at - 8));
    haveValue = true;
    return true;
  };
  if (t1 == VT_INT && !takeValue(&stack)) return stack;
  Reference ref{};
  if (!DecodeReference(frame, word, operand, Word_HasOperand(word), &stack, &ref)) {
    if (haveValue) RValue_FreeToUndefined(&value);
    return stack;
  }
  if (t1 == VT_VAR) {
    if (t2 == VT_DELETE) {
      VM_Error(frame, "Pop :: Execution Error - delete needs the object-script runtime");
      return stack;
    }
    if (!takeValue(&stack)) return stack;
  }
  if ((ref.bits & VARREF_CLEAR_ATTRIBUTE) != 0) value.flags &= ~2u;
  if (ObjectScriptScope(ref.scope)) {
    VM_Error(frame, "Pop :: Execution Error - Variable %s: object-script scopes need the object-script runtime",
             NameOf(frame, ref));
  } else if (ref.scope == TARGET_ALL || ref.scope == TARGET_NOONE || ref.scope == kScopeUnset ||
             (ref.scope < 0 && ref.scope < kScopeUnset)) {
    VM_Error(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.scope,
             NameOf(frame, ref));
  } else {
    g_ArrayIndexError.pending = false;
    const bool ok = Write(frame, ref, &value);
    if (g_ArrayIndexError.pending) {
      g_ArrayIndexError.pending = false;
      VM_Error(frame, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
               g_ArrayIndexError.row, g_ArrayIndexError.column, g_ArrayIndexError.rowCount, g_ArrayIndexError.rowLength,
               ref.scope, NameOf(frame, ref), ref.id, ref.index);
    } else if (!ok && !frame->aborted) {
      VM_Error(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?", NameOf(frame, ref));
    }
  }
  RValue_FreeToUndefined(&value);
  return stack;
}

uint8_t* VM_PopLocalFast(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  const uint32_t bits = Slot_Read<uint32_t>(operand);
  int32_t index = ARRAY_INDEX_NONE;
  int32_t need = 16;
  if ((bits & VARREF_NO_INDEX) == 0) need += SLOT_SCALAR;
  if ((bits & VARREF_SCOPE_IMMEDIATE) == 0) need += SLOT_SCALAR;
  if (!VM_CanPop(frame, stack, need)) return stack;
  if ((bits & VARREF_NO_INDEX) == 0) {
    index = Slot_Read<int32_t>(stack);
    stack += SLOT_SCALAR;
  }
  if ((bits & VARREF_SCOPE_IMMEDIATE) == 0) stack += SLOT_SCALAR;
  RValue* value = Slot_Value(stack);
  if (RValue* slot = LocalSlot(frame, int32_t(bits & VARREF_ID_MASK))) RValue_SetIndexed(slot, value, index);
  RValue_FreeToUndefined(value);
  (void)word;
  return stack + 16;
}

uint8_t* VM_Dup(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const uint32_t type = Word_Type1(word);
  const int32_t size = Type_SlotSize(type);
  if (size == 0) return stack;
  if (Word_SubOperation(word) == 0) {
    const int32_t count = int32_t(word & 0xFF) + 1;
    const int32_t bytes = count * size;
    if (!VM_CanPop(frame, stack, bytes)) return stack;
    uint8_t* to = stack - bytes;
    std::memcpy(to, stack, size_t(bytes));
    // Each copy owns what it holds.
    for (int32_t k = 0; k < count; ++k) {
      uint8_t* at = to + k * size;
      if (type == VT_VAR) {
        CopyAsOwner(Slot_Value(at), Slot_Value(stack + k * size));
      } else if (type == VT_STRING) {
        if (StringRef* s = Slot_Read<StringRef*>(at)) ++s->refCount;
      }
    }
    return to;
  }
  if (type != VT_VAR) {
    VM_Error(frame, "Argument type %d currently unhandled by DoDup swap mode", int(type));
    return stack;
  }
  // Swap: the top block and the block below it exchange places.
  const int32_t top = int32_t((word >> 4) & 0xF) * 16, lower = int32_t(word & 0xF) * 16;
  if (!VM_CanPop(frame, stack, top + lower)) return stack;
  uint8_t saved[16 * 15];
  std::memcpy(saved, stack, size_t(top));
  std::memmove(stack, stack + top, size_t(lower));
  std::memcpy(stack + lower, saved, size_t(top));
  return stack;
}

uint8_t* VM_PopNull(uint32_t word, uint8_t* stack, const uint8_t* operand, VMExecFrame* frame) {
  if (Word_Opcode(word) == OP_BREAK) return VM_Break(word, stack, operand, frame);
  const uint32_t type = Word_Type1(word);
  if (!VM_CanPop(frame, stack, Type_SlotSize(type))) return stack;
  return VM_DropSlot(type, stack);
}
