// Arithmetic, bitwise and shift instructions, `neg` and `not`: operands are
// typed slots; a value slot is promoted by its kind before the computation.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/value.h"
#include "interp.h"

namespace {

// Promoted operand types.
enum Promoted : uint8_t { P_REAL, P_INT, P_LONG, P_STRING, P_BOOL, P_UNDEFINED, P_NONE };

struct Operand {
  uint32_t written;  // the type the instruction names
  Promoted type;
  double d;
  int32_t i;
  int64_t l;
  StringRef* s;
};

struct OperatorNames {
  const char* name;         // "DoAdd"
  const char* stringRight;  // prefixes of the string message: right value, right raw
  const char* stringRightRaw;
  const char* stringLeft;
  const char* stringLeftRaw;
  const char* final;  // the Execution Error message
};

const OperatorNames& NamesOf(uint32_t handler) {
  static const OperatorNames kAdd{"DoAdd", "DoAdd ::", "DoAdd ::", "DoAdd ::", "DoAdd ::", "DoAdd :: Execution Error"};
  static const OperatorNames kSub{"DoSub", "DoSub ::", "DoSub ::", "DoSub ::", "DoSub ::", "DoSub:: Execution Error"};
  static const OperatorNames kMul{"DoMul", "DoMul ::", "DoMul ::", "DoMul ::", "DoMul ::", "DoMul :: Execution Error"};
  static const OperatorNames kDiv{"DoDiv", "DoDiv :1:", "DoDiv ::", "DoDiv ::", "DoDiv ::", "DoDiv :: Execution Error"};
  static const OperatorNames kRem{"DoRem", "DoRem :1:", "DoRem ::", "DoRem ::", "DoRem ::", "DoRem :: Execution Error"};
  static const OperatorNames kMod{"DoMod", "DoMod :1:", "DoMod ::", "DoMod ::", "DoMod ::", "DoMod :: Execution Error"};
  static const OperatorNames kAnd{
      "DoAnd", "DoAnd :1:", "DoAnd ::", "DoAnd :2:", "DoAnd ::", "DoAnd :: Execution Error"};
  static const OperatorNames kOr{"DoOr", "DoOr :1:", "DoOr ::", "DoOr :2:", "DoOr :2:", "DoOr :: Execution Error"};
  static const OperatorNames kXor{
      "DoXor", "DoXor :1:", "DoXor :1:", "DoXor :2:", "DoXor :2:", "DoXor :: Execution Error"};
  static const OperatorNames kShl{
      "DoShl", "DoShl ::", "DoShl ::", "DoShl :2:", "DoShl :2:", "DoShl :: Execution Error"};
  static const OperatorNames kShr{
      "DoShr", "DoShr :1:", "DoShr :1:", "DoShr :2:", "DoShr :2:", "DoShr :: Execution Error"};
  switch (handler) {
    case H_ADD: return kAdd;
    case H_SUB: return kSub;
    case H_MUL: return kMul;
    case H_DIV: return kDiv;
    case H_REM: return kRem;
    case H_MOD: return kMod;
    case H_AND: return kAnd;
    case H_OR: return kOr;
    case H_XOR: return kXor;
    case H_SHL: return kShl;
    default: return kShr;
  }
}

constexpr const char* kStringMessage = "Execution Engine - Cannot operate on string type";

// Reads an operand of `type` at `at`; promotes a value. False after an error.
bool ReadOperand(VMExecFrame* frame, uint32_t handler, bool right, uint32_t type, uint8_t* at, Operand* out) {
  const OperatorNames& names = NamesOf(handler);
  const bool stringsAllowed = handler == H_ADD || handler == H_MUL;
  const char* side = right ? ":1:" : ":2:";
  out->written = type;
  out->s = nullptr;
  switch (type) {
    case VT_DOUBLE:
      out->type = P_REAL;
      out->d = Slot_Read<double>(at);
      return true;
    case VT_INT:
      out->type = P_INT;
      out->i = Slot_Read<int32_t>(at);
      return true;
    case VT_LONG:
      out->type = P_LONG;
      out->l = Slot_Read<int64_t>(at);
      return true;
    case VT_BOOL:
      out->type = P_BOOL;
      out->i = Slot_Read<int32_t>(at) != 0 ? Slot_Read<int32_t>(at) : 0;
      return true;
    case VT_STRING:
      if (!stringsAllowed) {
        VM_Error(frame, "%s %s", right ? names.stringRightRaw : names.stringLeftRaw, kStringMessage);
        return false;
      }
      out->type = P_STRING;
      out->s = Slot_Read<StringRef*>(at);
      return true;
    case VT_VAR: break;
    default:
      out->type = P_NONE;  // not computed: the pair reports the Execution Error
      return true;
  }
  const RValue* v = Slot_Value(at);
  const bool mul = handler == H_MUL;
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
      out->type = P_REAL;
      out->d = v->real;
      return true;
    case VALUE_INT32:
      out->type = P_INT;
      out->i = v->i32;
      return true;
    case VALUE_INT64:
      out->type = P_LONG;
      out->l = v->i64;
      return true;
    case VALUE_STRING:
      if (!stringsAllowed) {
        VM_Error(frame, "%s %s", right ? names.stringRight : names.stringLeft, kStringMessage);
        return false;
      }
      out->type = P_STRING;
      out->s = v->str;
      return true;
    case VALUE_ARRAY:
      if (mul) VM_Error(frame, "%s", right ? "illegal array use" : "Variable is malformed");
      else VM_Error(frame, "%s %s illegal array use", names.name, side);
      return false;
    case VALUE_PTR:
      VM_Error(frame, mul ? "%.0s%.0sillegal pointer use" : "%s %s illegal pointer use", names.name, side);
      return false;
    case VALUE_UNDEFINED:
      VM_Error(frame, mul ? "%.0s%.0sundefined value" : "%s %s undefined value", names.name, side);
      return false;
    default:
      VM_Error(frame, mul ? "%.0s%.0sVariable is malformed" : "%s %s Malformed variable", names.name, side);
      return false;
  }
}

double AsReal(const Operand& o) { return o.type == P_REAL ? o.d : o.type == P_INT ? double(o.i) : double(o.l); }
int64_t AsLong(const Operand& o) {
  return o.type == P_REAL ? Real_TruncToInt64(o.d) : o.type == P_INT ? int64_t(o.i) : o.l;
}
bool IsNumber(Promoted p) { return p == P_REAL || p == P_INT || p == P_LONG; }

int64_t ShiftLeft64(int64_t value, int64_t count) {
  const uint32_t n = uint32_t(count) & 0xFF;
  return n >= 64 ? 0 : int64_t(uint64_t(value) << n);
}
int64_t ShiftRight64(int64_t value, int64_t count) {
  const uint32_t n = uint32_t(count) & 0xFF;
  return n >= 64 ? (value < 0 ? -1 : 0) : value >> n;
}

struct Result {
  Promoted type = P_NONE;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  StringRef* s = nullptr;
};


StringRef* Repeat(const StringRef* s, int64_t count) {
  const char* text = s != nullptr && s->text != nullptr ? s->text : "";
  const size_t length = std::strlen(text);
  if (count <= 0 || length == 0) count = 0;
  if (count > 0 && length * uint64_t(count) > 0x3FFFFFFF) count = int64_t(0x3FFFFFFF / length);
  StringRef* r = StringRef_Allocate(length * size_t(count));
  for (int64_t k = 0; k < count; ++k) std::memcpy(r->text + length * size_t(k), text, length);
  r->text[length * size_t(count)] = '\0';
  r->lengthIsFirstZero = true;
  r->oneByteText = length == 0 || StringRef_IsOneByteText(s, text);
  return r;
}

// The computation by promoted pair. False: nothing is written (the message
// is reported here).
bool Compute(VMExecFrame* frame, uint32_t word, const Operand& left, const Operand& right, Result* out) {
  const uint32_t handler = Word_Handler(word);
  const OperatorNames& names = NamesOf(handler);
  const Promoted a = left.type, b = right.type;
  if (IsNumber(a) && IsNumber(b)) {
    const bool anyReal = a == P_REAL || b == P_REAL;
    const bool anyLong = a == P_LONG || b == P_LONG;
    // The pair's width: real, int64 or int32.
    const Promoted width = anyReal ? P_REAL : anyLong ? P_LONG : P_INT;
    const int64_t ll = AsLong(left), rl = AsLong(right);
    const double ld = AsReal(left), rd = AsReal(right);
    switch (handler) {
      case H_ADD:
      case H_SUB:
      case H_MUL:
        out->type = width;
        if (width == P_REAL) out->d = handler == H_ADD ? ld + rd : handler == H_SUB ? ld - rd : ld * rd;
        if (width != P_REAL) {
          const uint64_t x = uint64_t(ll), y = uint64_t(rl);
          const uint64_t r = handler == H_ADD ? x + y : handler == H_SUB ? x - y : x * y;
          out->l = int64_t(r);
          out->i = int32_t(uint32_t(r));
        }
        return true;
      case H_DIV:
        out->type = width;
        if (width == P_REAL) {
          out->d = ld / rd;
          return true;
        }
        if (rl == 0) {
          VM_Error(frame, "DoDiv :: Divide by zero");
          return false;
        }
        if (width == P_INT) {
          out->i = int32_t(int64_t(left.i) / int64_t(right.i));
        } else {
          out->l = rl == -1 ? int64_t(0 - uint64_t(ll)) : ll / rl;
        }
        return true;
      case H_REM: {
        const bool longQuotient = width == P_LONG || (anyReal && anyLong);
        if (width == P_REAL && !longQuotient) {
          if (Real_TruncToInt64(std::fabs(rd)) == 0) {
            VM_Error(frame, "DoRem :: Divide by zero");
            return false;
          }
          out->type = P_REAL;
          out->d = double(rl == -1 ? int64_t(0 - uint64_t(ll)) : ll / rl);
          return true;
        }
        if (rl == 0) {
          VM_Error(frame, "DoRem :: Divide by zero");
          return false;
        }
        out->type = longQuotient ? P_LONG : P_INT;
        if (out->type == P_INT) out->i = int32_t(int64_t(left.i) / int64_t(right.i));
        else out->l = rl == -1 ? int64_t(0 - uint64_t(ll)) : ll / rl;
        return true;
      }
      case H_MOD:
        out->type = width;
        if (width == P_REAL) {
          if (std::fabs(rd) < 1e-10) {
            VM_Error(frame, "DoMod :: Divide by zero");
            return false;
          }
          out->d = std::fmod(ld, rd);
          return true;
        }
        if (rl == 0) {
          VM_Error(frame, "DoMod :: Divide by zero");
          return false;
        }
        if (width == P_INT) out->i = int32_t(int64_t(left.i) % int64_t(right.i));
        else out->l = rl == -1 ? 0 : ll % rl;
        return true;
      case H_AND:
      case H_OR:
      case H_XOR: {
        const int64_t r = handler == H_AND ? (ll & rl) : handler == H_OR ? (ll | rl) : (ll ^ rl);
        out->type = width;
        if (width == P_REAL) out->d = double(r);
        out->l = r;
        out->i = int32_t(r);
        return true;
      }
      case H_SHL:
      case H_SHR: {
        const bool unsignedShift = handler == H_SHR && (word & 0x8000u) != 0;
        if (a == P_INT && b == P_REAL) {  // a 32-bit shift, the result as a real
          const int32_t n = int32_t(Real_TruncToInt64(rd)) & 31;
          out->type = P_REAL;
          if (handler == H_SHL) {
            out->d = double(int32_t(uint32_t(left.i) << n));
          } else {
            uint32_t pattern = uint32_t(left.i >> n);
            if (unsignedShift) pattern &= 0x7FFFFFFFu;
            out->d = double(pattern);
          }
          return true;
        }
        out->type = width;
        if (width == P_INT) {
          const int32_t n = right.i & 31;
          int32_t r = handler == H_SHL ? int32_t(uint32_t(left.i) << n) : left.i >> n;
          if (unsignedShift) r &= 0x7FFFFFFF;
          out->i = r;
          return true;
        }
        int64_t r = handler == H_SHL ? ShiftLeft64(ll, rl) : ShiftRight64(ll, rl);
        if (unsignedShift) r &= INT64_MAX;
        out->l = r;
        // Reals: the shifted pattern read as an unsigned number (shr) or as it stands (shl).
        if (width == P_REAL) out->d = handler == H_SHR ? double(uint64_t(r)) : double(r);
        return true;
      }
      default: break;
    }
  }
  // The pairs beyond the numbers.
  if (handler == H_ADD && a == P_STRING && b == P_STRING) {
    out->type = P_STRING;
    out->s = StringRef_Join(left.s, right.s);
    return true;
  }
  if (handler == H_MUL && (a == P_REAL || a == P_INT) && b == P_STRING) {
    out->type = P_STRING;
    out->s = Repeat(right.s, a == P_REAL ? Real_TruncToInt64(left.d) : left.i);
    return true;
  }
  if ((handler == H_AND || handler == H_OR) && ((a == P_REAL && b == P_BOOL) || (a == P_BOOL && b == P_REAL))) {
    const Operand& number = a == P_REAL ? left : right;
    const Operand& flag = a == P_BOOL ? left : right;
    const int64_t bit = handler == H_AND ? flag.i : (flag.i == 1 ? 1 : 0);
    const int64_t n = Real_TruncToInt64(number.d);
    out->type = P_REAL;
    out->d = double(handler == H_AND ? (n & bit) : (n | bit));
    return true;
  }
  if ((handler == H_AND || handler == H_OR || handler == H_XOR) && a == P_BOOL && b == P_BOOL) {
    const bool x = left.i != 0, y = right.i != 0;
    out->type = P_BOOL;
    out->i = handler == H_AND ? (x && y) : handler == H_OR ? (x || y) : (x != y);
    return true;
  }
  VM_Error(frame, "%s", names.final);
  return false;
}

void ReleaseOperand(uint32_t type, uint8_t* at) {
  if (type == VT_VAR) RValue_FreeToUndefined(Slot_Value(at));
  else if (type == VT_STRING) StringRef_ReleaseNull(Slot_Read<StringRef*>(at));
}

uint32_t KindOfPromoted(Promoted p) {
  switch (p) {
    case P_INT: return VALUE_INT32;
    case P_LONG: return VALUE_INT64;
    case P_STRING: return VALUE_STRING;
    case P_BOOL: return VALUE_BOOL;
    default: return VALUE_REAL;
  }
}

// Writes `r` as a slot ending at `end`; returns the new top.
uint8_t* WriteResult(uint8_t* end, const Result& r, bool asValue) {
  if (asValue) {
    uint8_t* at = end - 16;
    RValue v{};
    v.flags = 0;
    v.kind = KindOfPromoted(r.type);
    switch (r.type) {
      case P_INT:
        v.i64 = 0;
        v.i32 = r.i;
        break;
      case P_LONG: v.i64 = r.l; break;
      case P_STRING: v.str = r.s; break;
      case P_BOOL: v.real = r.i; break;
      default: v.real = r.d; break;
    }
    std::memcpy(at, &v, sizeof v);
    return at;
  }
  uint8_t* at = end - SLOT_SCALAR;
  switch (r.type) {
    case P_INT:
    case P_BOOL: Slot_Write<int64_t>(at, r.i); break;
    case P_LONG: Slot_Write<int64_t>(at, r.l); break;
    case P_STRING: Slot_Write<StringRef*>(at, r.s); break;
    default: Slot_Write<double>(at, r.d); break;
  }
  return at;
}

bool ObjectScriptForm(uint32_t word) { return (word & 0x0F00u) != 0; }

}  // namespace

uint8_t* VM_Arithmetic(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const uint32_t handler = Word_Handler(word);
  if (ObjectScriptForm(word)) {
    VM_Error(frame, "%s :: object-script operators need the object-script runtime", NamesOf(handler).name);
    return stack;
  }
  const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
  const int32_t rightSize = Type_SlotSize(t1), leftSize = Type_SlotSize(t2);
  if (!VM_CanPop(frame, stack, rightSize + leftSize)) return stack;
  Operand right{}, left{};
  if (!ReadOperand(frame, handler, true, t1, stack, &right)) return stack;
  if (!ReadOperand(frame, handler, false, t2, stack + rightSize, &left)) return stack;
  Result r;
  if (!Compute(frame, word, left, right, &r)) return stack;
  ReleaseOperand(t1, stack);
  ReleaseOperand(t2, stack + rightSize);
  return WriteResult(stack + rightSize + leftSize, r, t1 == VT_VAR || t2 == VT_VAR);
}

uint8_t* VM_Unary(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const bool neg = Word_Handler(word) == H_NEG;
  if (ObjectScriptForm(word)) {
    VM_Error(frame, "%s :: object-script operators need the object-script runtime", neg ? "DoNeg" : "DoNot");
    return stack;
  }
  const uint32_t type = Word_Type1(word);
  if (!VM_CanPop(frame, stack, Type_SlotSize(type))) return stack;
  switch (type) {
    case VT_DOUBLE: {
      const double x = Slot_Read<double>(stack);
      Slot_Write<double>(stack, neg ? -x : double(~Real_TruncToInt64(x)));
      return stack;
    }
    case VT_FLOAT: {
      const float x = Slot_Read<float>(stack);
      Slot_Write<float>(stack, neg ? -x : float(~int32_t(Real_TruncToInt64(x))));
      return stack;
    }
    case VT_INT: {
      const uint32_t x = Slot_Read<uint32_t>(stack);
      Slot_Write<uint32_t>(stack, neg ? 0u - x : ~x);
      return stack;
    }
    case VT_LONG: {
      const uint64_t x = Slot_Read<uint64_t>(stack);
      Slot_Write<uint64_t>(stack, neg ? 0u - x : ~x);
      return stack;
    }
    case VT_BOOL: {
      const int32_t x = Slot_Read<int32_t>(stack);
      Slot_Write<int32_t>(stack, neg ? int32_t(0u - uint32_t(x)) : (x == 0 ? 1 : 0));
      return stack;
    }
    case VT_STRING:
      VM_Error(frame, "%s :: Execution Engine - Cannot operate on string type", neg ? "DoNeg" : "DoNot");
      return stack;
    case VT_VAR: break;
    default: return stack;  // no effect
  }
  RValue* v = Slot_Value(stack);
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real = neg ? -v->real : double(~Real_TruncToInt64(v->real)); return stack;
    case VALUE_INT32: v->i32 = int32_t(neg ? 0u - uint32_t(v->i32) : ~uint32_t(v->i32)); return stack;
    case VALUE_INT64: v->i64 = int64_t(neg ? 0u - uint64_t(v->i64) : ~uint64_t(v->i64)); return stack;
    case VALUE_STRING:
      VM_Error(frame, neg ? "DoNeg :1: Execution Engine - Cannot operate on string type"
                          : "DoNot :: Execution Engine - Cannot operate on string type");
      return stack;
    case VALUE_ARRAY: VM_Error(frame, neg ? "DoNeg :1: illegal array use" : "DoNot :: illegal array use"); return stack;
    case VALUE_PTR:
      VM_Error(frame, neg ? "DoNeg :1: illegal pointer use" : "DoNot :: Malformed variable");
      return stack;
    case VALUE_UNDEFINED:
      VM_Error(frame, neg ? "DoNeg :1: undefined value" : "DoNot :: Malformed variable");
      return stack;
    default: VM_Error(frame, neg ? "DoNeg :1: Malformed variable" : "DoNot :: Malformed variable"); return stack;
  }
}
