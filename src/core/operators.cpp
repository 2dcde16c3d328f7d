#include "operators.h"

#include <cmath>
#include <limits>

#include "core/diagnostics.h"
#include "core/value.h"
#include "core/value/memory.h"

namespace {

// ===========================================================================
// Integer arithmetic without undefined behaviour: + - * wrap around through
// unsigned arithmetic; / and % are checked by the callers.

constexpr int32_t Wrap32(uint32_t n) { return int32_t(n); }
constexpr int64_t Wrap64(uint64_t n) { return int64_t(n); }
constexpr int32_t Add32(int32_t a, int32_t b) { return Wrap32(uint32_t(a) + uint32_t(b)); }
constexpr int32_t Sub32(int32_t a, int32_t b) { return Wrap32(uint32_t(a) - uint32_t(b)); }
constexpr int32_t Mul32(int32_t a, int32_t b) { return Wrap32(uint32_t(a) * uint32_t(b)); }
constexpr int64_t Add64(int64_t a, int64_t b) { return Wrap64(uint64_t(a) + uint64_t(b)); }
constexpr int64_t Sub64(int64_t a, int64_t b) { return Wrap64(uint64_t(a) - uint64_t(b)); }
constexpr int64_t Mul64(int64_t a, int64_t b) { return Wrap64(uint64_t(a) * uint64_t(b)); }

double RealOf(RValue* b) { return b->Kind() == VALUE_REAL ? b->real : RValue_ToReal(b); }

enum class Op { Mul, Div, Mod };

const char* OpText(Op op) {
  switch (op) {
    case Op::Mul: return "*=";
    case Op::Div: return "/=";
    default: return "%=";
  }
}

// Integer quotient or remainder of `a` by `b`; false (after a non-fatal
// report) for a zero divisor or the smallest integer by -1.
template <typename T>
bool DivideChecked(Op op, T a, T b, T* out) {
  const char* name = op == Op::Div ? "DoDiv" : "DoMod";
  if (b == 0) {
    RuntimeWarning("%s :: Divide by zero", name);
    return false;
  }
  if (b == -1 && a == std::numeric_limits<T>::min()) {
    RuntimeWarning("%s :: Integer overflow", name);
    return false;
  }
  *out = op == Op::Div ? a / b : a % b;
  return true;
}

double RealCombine(Op op, double a, double b) {
  switch (op) {
    case Op::Mul: return a * b;
    case Op::Div: return a / b;
    default: return std::fmod(a, b);
  }
}

template <typename T>
bool IntegerCombine(Op op, T a, T b, T* out) {
  if (op == Op::Mul) {
    if constexpr (sizeof(T) == 4) {
      *out = Mul32(a, b);
    } else {
      *out = Mul64(a, b);
    }
    return true;
  }
  return DivideChecked(op, a, b, out);
}

// The shared rules of "*=", "/=" and "%=".
RValue* MulDivMod(Op op, RValue* a, RValue* b) {
  switch (a->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a->real = RealCombine(op, a->real, RealOf(b)); return a;
    case VALUE_INT32:
      if (b->Kind() == VALUE_INT32) {
        int32_t r;
        if (IntegerCombine<int32_t>(op, a->i32, b->i32, &r)) a->i32 = r;
      } else if (b->Kind() == VALUE_INT64) {
        int64_t r;
        if (IntegerCombine<int64_t>(op, a->i32, b->i64, &r)) {
          a->i64 = r;
          a->kind = VALUE_INT64;
        }
      } else {
        const double left = a->i32;
        const double right = RealOf(b);
        a->real = RealCombine(op, left, right);
        a->kind = VALUE_REAL;
      }
      return a;
    case VALUE_INT64:
      if (b->Kind() == VALUE_INT32 || b->Kind() == VALUE_INT64) {
        const int64_t right = b->Kind() == VALUE_INT32 ? int64_t(b->i32) : b->i64;
        int64_t r;
        if (IntegerCombine<int64_t>(op, a->i64, right, &r)) a->i64 = r;
      } else {
        const double left = double(a->i64);
        const double right = RealOf(b);
        a->real = RealCombine(op, left, right);
        a->kind = VALUE_REAL;
      }
      return a;
    default: RValue_ReportOperatorTypeError(OpText(op), a, b); return a;
  }
}

// Binary forms: a copy of the left operand takes the compound operator, and
// the result receives the copy.
template <typename Compound>
RValue* Binary(RValue* result, const RValue* a, RValue* b, Compound compound) {
  RValue temp;
  RValue_CopyConstruct(&temp, a);
  compound(&temp, b);
  RValue_CopyConstruct(result, &temp);
  RValue_Destruct(&temp);
  return result;
}

template <typename Compound>
RValue* BinaryConstRight(RValue* result, RValue* a, double x, Compound compound) {
  RValue right = RValue_MakeReal(x);
  return Binary(result, a, &right, compound);
}

template <typename Compound>
RValue* BinaryConstLeft(RValue* result, double x, RValue* b, Compound compound) {
  const RValue left = RValue_MakeReal(x);
  return Binary(result, &left, b, compound);
}

}  // namespace

// ===========================================================================
// Compound operators

void RValue_ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right) {
  char* leftText = RValue_ToNewText(left, 64);
  char* rightText = RValue_ToNewText(right, 64);
  RuntimeError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, leftText, int(left->Kind()), rightText,
               int(right->Kind()));
  MEM_FREE(leftText);
  MEM_FREE(rightText);
}

RValue* RValue_AddAssign(RValue* a, RValue* b) {
  switch (a->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a->real += RealOf(b); return a;
    case VALUE_STRING: {
      // Only strings concatenate; the compiled code never adds anything else
      // to a string, and a payload of another kind is no string record.
      if (b->Kind() != VALUE_STRING) {
        RValue_ReportOperatorTypeError("+=", a, b);
        return a;
      }
      const char* left = RValue_StringText(a);
      const char* right = RValue_StringText(b);
      if (left == nullptr && right == nullptr) {
        RValue_SetString(a, nullptr);
        return a;
      }
      // Joined straight into the new record: each side is measured and
      // copied once (a long text from the server in a chat line, mostly).
      StringRef* joined = StringRef_Join(a->str, b->str);
      RValue_FreeToUndefined(a);  // only now: `b` may be `a`
      a->kind = VALUE_STRING;
      a->str = joined;
      return a;
    }
    case VALUE_INT32: a->i32 = Add32(a->i32, RValue_ToInt32(b)); return a;
    case VALUE_INT64: a->i64 = Add64(a->i64, RValue_ToInt64(b)); return a;
    default: RValue_ReportOperatorTypeError("+=", a, b); return a;
  }
}

RValue* RValue_SubAssign(RValue* a, RValue* b) {
  switch (a->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: a->real -= RealOf(b); return a;
    case VALUE_INT32: a->i32 = Sub32(a->i32, RValue_ToInt32(b)); return a;
    case VALUE_INT64: a->i64 = Sub64(a->i64, RValue_ToInt64(b)); return a;
    default: RValue_ReportOperatorTypeError("-=", a, b); return a;
  }
}

RValue* RValue_MulAssign(RValue* a, RValue* b) { return MulDivMod(Op::Mul, a, b); }
RValue* RValue_DivAssign(RValue* a, RValue* b) { return MulDivMod(Op::Div, a, b); }
RValue* RValue_ModAssign(RValue* a, RValue* b) { return MulDivMod(Op::Mod, a, b); }

RValue* RValue_PostIncrement(RValue* v, RValue* old) {
  RValue_CopyConstruct(old, v);
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: v->real += 1.0; break;
    case VALUE_INT32: v->i32 = Add32(v->i32, 1); break;
    case VALUE_INT64: v->i64 = Add64(v->i64, 1); break;
    default: RValue_ReportOperatorTypeError("++", v, v); break;
  }
  return old;
}

// ===========================================================================
// Binary operators

RValue* RValue_AddAny(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, RValue_AddAssign); }
RValue* RValue_SubAny(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, RValue_SubAssign); }
RValue* RValue_MulAny(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, RValue_MulAssign); }
RValue* RValue_DivAny(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, RValue_DivAssign); }

RValue* RValue_SubInt(RValue* result, RValue* a, int32_t n) { return BinaryConstRight(result, a, n, RValue_SubAssign); }
RValue* RValue_SubReal(RValue* result, RValue* a, double x) { return BinaryConstRight(result, a, x, RValue_SubAssign); }
RValue* RValue_MulInt(RValue* result, RValue* a, int32_t n) { return BinaryConstRight(result, a, n, RValue_MulAssign); }
RValue* RValue_MulReal(RValue* result, RValue* a, double x) { return BinaryConstRight(result, a, x, RValue_MulAssign); }
RValue* RValue_MulFloat(RValue* result, RValue* a, float f) { return BinaryConstRight(result, a, f, RValue_MulAssign); }
RValue* RValue_DivReal(RValue* result, RValue* a, double x) { return BinaryConstRight(result, a, x, RValue_DivAssign); }

RValue* RValue_IntAdd(RValue* result, int32_t n, RValue* b) { return BinaryConstLeft(result, n, b, RValue_AddAssign); }
RValue* RValue_IntSub(RValue* result, int32_t n, RValue* b) { return BinaryConstLeft(result, n, b, RValue_SubAssign); }
RValue* RValue_IntMul(RValue* result, int32_t n, RValue* b) { return BinaryConstLeft(result, n, b, RValue_MulAssign); }
RValue* RValue_RealAdd(RValue* result, double x, RValue* b) { return BinaryConstLeft(result, x, b, RValue_AddAssign); }
RValue* RValue_RealSub(RValue* result, double x, RValue* b) { return BinaryConstLeft(result, x, b, RValue_SubAssign); }
RValue* RValue_RealMul(RValue* result, double x, RValue* b) { return BinaryConstLeft(result, x, b, RValue_MulAssign); }
RValue* RValue_RealDiv(RValue* result, double x, RValue* b) { return BinaryConstLeft(result, x, b, RValue_DivAssign); }

// ===========================================================================
// Additions of a constant that keep integer kinds

namespace {

// The kind word is tested whole: a kind carrying marks is left alone.
template <typename AddToReal, typename AddToInt32, typename AddToInt64>
RValue* AddConstant(RValue* result, const RValue* value, AddToReal real, AddToInt32 int32, AddToInt64 int64) {
  RValue_CopyConstruct(result, value);
  switch (result->kind) {
    case VALUE_REAL:
    case VALUE_BOOL: result->real = real(result->real); break;
    case VALUE_INT32: result->i32 = int32(result->i32); break;
    case VALUE_INT64: result->i64 = int64(result->i64); break;
    case VALUE_STRING: RuntimeError("unable to add a number to string"); break;
    default: break;
  }
  return result;
}

}  // namespace

RValue* RValue_AddInt(RValue* result, const RValue* value, int32_t n) {
  return AddConstant(
      result, value, [n](double x) { return x + n; }, [n](int32_t x) { return Add32(x, n); },
      [n](int64_t x) { return Add64(x, n); });
}

RValue* RValue_AddReal(RValue* result, const RValue* value, double x) {
  return AddConstant(
      result, value, [x](double y) { return y + x; }, [x](int32_t y) { return Add32(y, Real_TruncToInt32(x)); },
      [x](int64_t y) { return Add64(y, Real_TruncToInt64(x)); });
}
