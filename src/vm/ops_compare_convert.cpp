// `set` (comparison) and `conv` (conversion between slot types).
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/value.h"
#include "interp.h"

namespace {

enum Kind : uint8_t { K_REAL, K_INT, K_LONG, K_BOOL, K_STRING, K_UNDEFINED, K_ERROR };

struct Item {
  Kind kind;
  double d;
  int32_t i;
  int64_t l;
  const StringRef* s;
};

bool ReadForSet(uint32_t type, const uint8_t* at, Item* out) {
  out->s = nullptr;
  switch (type) {
    // clang-format off
    case VT_DOUBLE: out->kind = K_REAL; out->d = Slot_Read<double>(at); return true;
    case VT_INT: out->kind = K_INT; out->i = Slot_Read<int32_t>(at); return true;
    case VT_LONG: out->kind = K_LONG; out->l = Slot_Read<int64_t>(at); return true;
    case VT_BOOL: out->kind = K_BOOL; out->i = Slot_Read<int32_t>(at); return true;
    case VT_STRING: out->kind = K_STRING; out->s = Slot_Read<StringRef*>(at); return true;
    // clang-format on
    case VT_VAR: break;
    default: return false;
  }
  const RValue* v = reinterpret_cast<const RValue*>(at);
  switch (v->Kind()) {
    case VALUE_REAL:
    // clang-format off
    case VALUE_BOOL: out->kind = K_REAL; out->d = v->real; return true;
    case VALUE_INT32: out->kind = K_INT; out->i = v->i32; return true;
    case VALUE_INT64: out->kind = K_LONG; out->l = v->i64; return true;
    case VALUE_STRING: out->kind = K_STRING; out->s = v->str; return true;
    // clang-format on
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
      // Identity: the pointer as an int32, as the instruction set has it.
      out->kind = K_INT;
      out->i = int32_t(reinterpret_cast<uintptr_t>(v->ptr));
      out->l = int64_t(reinterpret_cast<uintptr_t>(v->ptr));
      out->kind = K_LONG;  // a full pointer on this host
      return true;
    case VALUE_UNDEFINED:
      out->kind = K_UNDEFINED;
      out->i = 0;
      return true;
    default: return false;
  }
}

int CompareTexts(const StringRef* a, const StringRef* b) {
  const char* x = a != nullptr ? a->text : nullptr;
  const char* y = b != nullptr ? b->text : nullptr;
  const bool xEmpty = x == nullptr || *x == '\0', yEmpty = y == nullptr || *y == '\0';
  // A missing text equals an empty one and orders after any other.
  if (x == nullptr && !yEmpty) return 1;
  if (y == nullptr && !xEmpty) return 1;
  if (xEmpty && yEmpty) return 0;
  const int c = std::strcmp(x, y);  // unsigned bytes, as strcmp compares
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool IsNumeric(Kind k) { return k == K_REAL || k == K_INT || k == K_LONG || k == K_BOOL; }

int32_t Compare(uint32_t comparison, const Item& left, const Item& right) {
  const double e = Math_GetEpsilon();
  Kind a = left.kind, b = right.kind;
  Item l = left, r = right;
  // A string against a bool counts 1 when its record exists.
  // clang-format off
  if (a == K_STRING && b == K_BOOL) { l.kind = a = K_INT; l.i = left.s != nullptr; }
  if (a == K_BOOL && b == K_STRING) { r.kind = b = K_INT; r.i = right.s != nullptr; }
  // clang-format on
  if (a == K_STRING && b == K_STRING) {
    const int c = CompareTexts(l.s, r.s);
    switch (comparison) {
      case CMP_LT: return c < 0;
      case CMP_LE: return c < 1;
      case CMP_EQ: return c == 0;
      case CMP_NE: return c != 0;
      case CMP_GE: return c >= 0;
      case CMP_GT: return c > 0;
      default: return 0;
    }
  }
  if ((IsNumeric(a) && IsNumeric(b)) || (a == K_UNDEFINED && b == K_UNDEFINED)) {
    auto real = [](const Item& x) { return x.kind == K_REAL ? x.d : x.kind == K_LONG ? double(x.l) : double(x.i); };
    auto wide = [](const Item& x) { return x.kind == K_LONG ? x.l : int64_t(x.i); };
    double d;
    if ((a == K_REAL && b == K_BOOL) || (a == K_BOOL && b == K_REAL)) {
      d = double(Real_TruncToInt32(real(l) - real(r)));
    } else if (a == K_REAL || b == K_REAL) {
      d = real(l) - real(r);
    } else if (a == K_LONG || b == K_LONG) {
      d = double(int64_t(uint64_t(wide(l)) - uint64_t(wide(r))));
    } else {
      d = double(int32_t(uint32_t(l.i) - uint32_t(r.i)));
    }
    return VM_CompareDifference(comparison, d, e);
  }
  return comparison == CMP_NE;
}

void Release(uint32_t type, uint8_t* at) {
  if (type == VT_VAR) RValue_FreeToUndefined(Slot_Value(at));
  else if (type == VT_STRING) StringRef_ReleaseNull(Slot_Read<StringRef*>(at));
}

StringRef* NewText(const char* text) { return StringRef::Create(text); }

StringRef* RealText(double x) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::general, 6);
  *end = '\0';
  if (ec != std::errc{}) std::strcpy(text, "0");
  return NewText(text);
}

StringRef* IntegerText(int64_t n) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, n);
  *end = '\0';
  (void)ec;
  return NewText(text);
}

}  // namespace

uint8_t* VM_Compare(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const uint32_t comparison = (word >> 8) & 0xF;
  if (comparison >= 7) {
    VM_Error(frame, "DoSet :: object-script comparisons need the object-script runtime");
    return stack;
  }
  const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
  const int32_t rightSize = Type_SlotSize(t1), leftSize = Type_SlotSize(t2);
  if (!VM_CanPop(frame, stack, rightSize + leftSize)) return stack;
  Item right{}, left{};
  if (!ReadForSet(t1, stack, &right)) {
    VM_Error(frame, "DoSet :1: Malformed variable");
    return stack;
  }
  if (!ReadForSet(t2, stack + rightSize, &left)) {
    VM_Error(frame, "DoSet :2: Malformed variable");
    return stack;
  }
  const int32_t result = Compare(comparison, left, right);
  Release(t1, stack);
  Release(t2, stack + rightSize);
  uint8_t* at = stack + rightSize + leftSize - SLOT_SCALAR;
  Slot_Write<int64_t>(at, result);
  return at;
}

uint8_t* VM_Convert(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  if ((word & 0x0300u) != 0) {
    VM_Error(frame, "DoConv :: object-script conversions need the object-script runtime");
    return stack;
  }
  const uint32_t source = Word_Type1(word), target = Word_Type2(word);
  const int32_t sourceSize = Type_SlotSize(source), targetSize = Type_SlotSize(target);
  if (!VM_CanPop(frame, stack, sourceSize)) return stack;
  if (targetSize == 0 || (sourceSize == 0 && source != VT_UNDEFINED)) {
    VM_Error(frame, "DoConv :: Execution Error");
    return stack;
  }

  // The source as one of the rows: real, int, long, bool or string.
  Kind kind;
  double d = 0;
  int64_t n = 0;
  StringRef* s = nullptr;
  bool ownsString = false;  // the row holds the slot's reference
  RValue* value = source == VT_VAR ? Slot_Value(stack) : nullptr;
  switch (source) {
    // clang-format off
    case VT_DOUBLE: kind = K_REAL; d = Slot_Read<double>(stack); break;
    case VT_FLOAT: kind = K_REAL; d = Slot_Read<float>(stack); break;
    case VT_INT: kind = K_INT; n = Slot_Read<int32_t>(stack); break;
    case VT_LONG: kind = K_LONG; n = Slot_Read<int64_t>(stack); break;
    case VT_BOOL: kind = K_BOOL; n = Slot_Read<int32_t>(stack) != 0; break;
    case VT_STRING: kind = K_STRING; s = Slot_Read<StringRef*>(stack); ownsString = true; break;
    // clang-format on
    case VT_VAR:
      switch (value->Kind()) {
        case VALUE_REAL:
        // clang-format off
        case VALUE_BOOL: kind = K_REAL; d = value->real; break;
        case VALUE_INT32: kind = K_INT; n = value->i32; break;
        case VALUE_INT64: kind = K_LONG; n = value->i64; break;
        case VALUE_STRING: kind = K_STRING; s = value->str; ownsString = true; break;
        // clang-format on
        case VALUE_UNDEFINED:
        case VALUE_NULL:
          kind = K_BOOL;
          n = 0;
          break;
        case VALUE_ARRAY: VM_Error(frame, "DoConv :1: illegal array use"); return stack;
        case VALUE_PTR: VM_Error(frame, "DoConv :1: illegal pointer use"); return stack;
        case VALUE_UNSET: VM_Error(frame, "DoConv :1: Could not find variable"); return stack;
        default: VM_Error(frame, "DoConv :1: Malformed variable"); return stack;
      }
      break;
    default: VM_Error(frame, "DoConv :: Execution Error"); return stack;
  }
  // A value slot turned into text keeps its own text form.
  StringRef* text = nullptr;
  if (target == VT_STRING) {
    if (kind == K_STRING) {
      text = s;
      ownsString = false;  // the reference moves into the new slot
    } else if (value != nullptr && value->Kind() != VALUE_UNDEFINED) {
      char* form = RValue_ToNewText(value, 64);
      text = NewText(form);
      MEM_FREE(form);
    } else {
      switch (kind) {
        case K_REAL: text = RealText(d); break;
        case K_BOOL: text = NewText(n != 0 ? "true" : "false"); break;
        default: text = IntegerText(n); break;
      }
    }
  }
  const char* chars = s != nullptr && s->text != nullptr ? s->text : "";
  if (kind == K_STRING && target != VT_STRING && target != VT_VAR) {
    switch (target) {
      case VT_DOUBLE:
      // clang-format off
      case VT_FLOAT: kind = K_REAL; d = Text_ToReal(chars); break;
      case VT_INT: kind = K_INT; n = Text_ToInt32(chars, 10); break;
      case VT_LONG: kind = K_LONG; n = Text_ToInt32(chars, 10); break;
      default: kind = K_BOOL; n = std::strcmp(chars, "true") == 0; break;
        // clang-format on
    }
  }

  // The source is consumed; a string reference that moved stays alive.
  uint8_t* end = stack + sourceSize;
  if (ownsString && !(target == VT_VAR && kind == K_STRING)) StringRef_ReleaseNull(s);
  if (value != nullptr && value->Kind() != VALUE_STRING) RValue_FreeToUndefined(value);
  uint8_t* at = end - targetSize;
  switch (target) {
    case VT_DOUBLE: Slot_Write<double>(at, kind == K_REAL ? d : double(n)); break;
    case VT_FLOAT:
      Slot_Write<int64_t>(at, 0);
      Slot_Write<float>(at, float(kind == K_REAL ? d : double(n)));
      break;
    case VT_INT: Slot_Write<int64_t>(at, kind == K_REAL ? Real_TruncToInt32(d) : int32_t(n)); break;
    case VT_LONG: Slot_Write<int64_t>(at, kind == K_REAL ? Real_TruncToInt64(d) : n); break;
    case VT_BOOL: Slot_Write<int64_t>(at, kind == K_REAL ? d > 0.5 : kind == K_BOOL ? n != 0 : n > 0); break;
    case VT_STRING: Slot_Write<StringRef*>(at, text); break;
    case VT_VAR: {
      RValue v{};
      v.flags = 0;
      switch (kind) {
        // clang-format off
        case K_REAL: v.kind = VALUE_REAL; v.real = d; break;
        case K_INT: v.kind = VALUE_REAL; v.real = double(n); break;
        case K_LONG: v.kind = VALUE_INT64; v.i64 = n; break;
        case K_BOOL: v.kind = VALUE_BOOL; v.real = n != 0 ? 1.0 : 0.0; break;
        default: v.kind = VALUE_STRING; v.str = s; break;
          // clang-format on
      }
      std::memcpy(at, &v, sizeof v);
      break;
    }
    default: break;
  }
  return at;
}
