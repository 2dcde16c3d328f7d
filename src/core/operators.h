// Arithmetic on script values for compiled code: the compound operators that
// update their left operand in place, the binary forms built on them, and the
// forms that take a constant of the source text.
//
// The result kind follows from the operand kinds: reals and bools stay real,
// int32 and int64 keep their width under + and -, and * / % widen an int32 to
// int64 against an int64 or fall back to real against anything else. Mixes the
// rules do not allow report "invalid type for <op> ..." through RuntimeError
// and leave the left operand as it was.
//
// Integer division or remainder by zero, and the smallest integer divided by
// -1, report a non-fatal error and leave the left operand unchanged.
#pragma once

#include <cstdint>

#include "core/value.h"

// ---------------------------------------------------------------------------
// Compound operators: update `a`, return it. `b` keeps its value (an array
// operand may be made writable by its conversion, as every conversion does).

RValue* RValue_AddAssign(RValue* a, RValue* b);
RValue* RValue_SubAssign(RValue* a, RValue* b);
RValue* RValue_MulAssign(RValue* a, RValue* b);
RValue* RValue_DivAssign(RValue* a, RValue* b);
RValue* RValue_ModAssign(RValue* a, RValue* b);
// Copies `v` into the raw storage `old`, then adds one to `v`; returns `old`.
RValue* RValue_PostIncrement(RValue* v, RValue* old);

// Reports "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void RValue_ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right);

// ---------------------------------------------------------------------------
// Binary operators: `result` is raw storage that receives a new value; the
// operands keep their values. A constant operand counts as a real value.

// The general forms, for every mix of kinds.
RValue* RValue_AddAny(RValue* result, RValue* a, RValue* b);
RValue* RValue_SubAny(RValue* result, RValue* a, RValue* b);
RValue* RValue_MulAny(RValue* result, RValue* a, RValue* b);
RValue* RValue_DivAny(RValue* result, RValue* a, RValue* b);

// Two reals, the common case, are combined here without a call; the result
// keeps the left operand's kind word and flags, as the general forms give it.
template <typename Combine>
inline RValue* RValue_CombineReals(RValue* result, const RValue* a, const RValue* b, Combine combine) {
  const double x = combine(a->real, b->real);
  const uint32_t flags = a->flags, kind = a->kind;
  result->real = x;
  result->flags = flags;
  result->kind = kind;
  return result;
}
inline bool RValue_BothReal(const RValue* a, const RValue* b) {
  return ((a->kind | b->kind) & KIND_MASK) == VALUE_REAL;
}

inline RValue* RValue_Add(RValue* result, RValue* a, RValue* b) {
  if (!RValue_BothReal(a, b)) return RValue_AddAny(result, a, b);
  return RValue_CombineReals(result, a, b, [](double x, double y) { return x + y; });
}
inline RValue* RValue_Sub(RValue* result, RValue* a, RValue* b) {
  if (!RValue_BothReal(a, b)) return RValue_SubAny(result, a, b);
  return RValue_CombineReals(result, a, b, [](double x, double y) { return x - y; });
}
inline RValue* RValue_Mul(RValue* result, RValue* a, RValue* b) {
  if (!RValue_BothReal(a, b)) return RValue_MulAny(result, a, b);
  return RValue_CombineReals(result, a, b, [](double x, double y) { return x * y; });
}
inline RValue* RValue_Div(RValue* result, RValue* a, RValue* b) {
  if (!RValue_BothReal(a, b)) return RValue_DivAny(result, a, b);
  return RValue_CombineReals(result, a, b, [](double x, double y) { return x / y; });
}

RValue* RValue_SubInt(RValue* result, RValue* a, int32_t n);
RValue* RValue_SubReal(RValue* result, RValue* a, double x);
RValue* RValue_MulInt(RValue* result, RValue* a, int32_t n);
RValue* RValue_MulReal(RValue* result, RValue* a, double x);
RValue* RValue_MulFloat(RValue* result, RValue* a, float f);
RValue* RValue_DivReal(RValue* result, RValue* a, double x);

RValue* RValue_IntAdd(RValue* result, int32_t n, RValue* b);
RValue* RValue_IntSub(RValue* result, int32_t n, RValue* b);
RValue* RValue_IntMul(RValue* result, int32_t n, RValue* b);
RValue* RValue_RealAdd(RValue* result, double x, RValue* b);
RValue* RValue_RealSub(RValue* result, double x, RValue* b);
RValue* RValue_RealMul(RValue* result, double x, RValue* b);
RValue* RValue_RealDiv(RValue* result, double x, RValue* b);

// Additions of a constant that keep integer kinds. `result` is raw storage
// receiving a copy of `value` plus the constant (by the whole kind word: 0 and
// 13 real, 7 int32, 10 int64). A string reports "unable to add a number to
// string" and stays unchanged; any other kind word is copied unchanged.
RValue* RValue_AddInt(RValue* result, const RValue* value, int32_t n);
RValue* RValue_AddReal(RValue* result, const RValue* value, double x);
