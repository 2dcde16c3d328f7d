// Operators of compiled code: result kinds, wrap-around, checked integer
// division and the type-error reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/operators.h"
#include "core/value.h"
#include "support/script_value.h"
#include "test_support.h"

using ::testing::HasSubstr;

namespace {

constexpr int32_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();

using test_support::Bool;
using test_support::I32;
using test_support::I64;
using test_support::Real;

// Same kind word and the same payload as that kind reads it.
void ExpectSameValue(const RValue& expected, const RValue& actual, const std::string& label) {
  SCOPED_TRACE(label);
  ASSERT_EQ(expected.kind, actual.kind);
  switch (expected.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
      if (std::isnan(expected.real)) {
        EXPECT_TRUE(std::isnan(actual.real));
      } else {
        EXPECT_EQ(expected.real, actual.real);
      }
      break;
    case VALUE_INT32: EXPECT_EQ(expected.i32, actual.i32); break;
    default: EXPECT_EQ(expected.i64, actual.i64); break;
  }
}

using Compound = RValue* (*)(RValue*, RValue*);

struct CompoundCase {
  const char* label;
  Compound op;
  RValue left;
  RValue right;
  RValue expected;
};

class OperatorTest : public test_support::ErrorCapture {};

// ---------------------------------------------------------------------------
// Numeric rules

TEST_F(OperatorTest, CompoundOperatorsFollowTheKindRules) {
  const CompoundCase cases[] = {
      // Mixed rules of *, / and %.
      {"i32 7 * i64 3", RValue_MulAssign, I32(7), I64(3), I64(21)},
      {"i32 7 * real 0.5", RValue_MulAssign, I32(7), Real(0.5), Real(3.5)},
      {"i32 7 / i32 2", RValue_DivAssign, I32(7), I32(2), I32(3)},
      {"i32 -7 / i32 2", RValue_DivAssign, I32(-7), I32(2), I32(-3)},
      {"i32 -7 % i32 2", RValue_ModAssign, I32(-7), I32(2), I32(-1)},
      {"i32 7 % i32 -2", RValue_ModAssign, I32(7), I32(-2), I32(1)},
      {"i64 10 / i32 -3", RValue_DivAssign, I64(10), I32(-3), I64(-3)},
      {"i64 10 % i64 3", RValue_ModAssign, I64(10), I64(3), I64(1)},
      {"i32 min / i64 -1 widens", RValue_DivAssign, I32(kI32Min), I64(-1), I64(int64_t(1) << 31)},
      {"i32 7 % real 2.5", RValue_ModAssign, I32(7), Real(2.5), Real(2.0)},
      {"i64 2^40 * real 0.5", RValue_MulAssign, I64(int64_t(1) << 40), Real(0.5), Real(549755813888.0)},
      {"i32 7 * bool 1 is real", RValue_MulAssign, I32(7), Bool(1.0), Real(7.0)},
      {"i32 6 * undefined is real 0", RValue_MulAssign, I32(6), RValue_MakeUndefined(), Real(0.0)},
      {"i32 max * 2 wraps", RValue_MulAssign, I32(kI32Max), I32(2), I32(-2)},
      {"i64 max * 2 wraps", RValue_MulAssign, I64(kI64Max), I64(2), I64(-2)},
      {"i32 min * -1 wraps", RValue_MulAssign, I32(kI32Min), I32(-1), I32(kI32Min)},
      {"real 7 % real -2", RValue_ModAssign, Real(7.0), Real(-2.0), Real(1.0)},
      {"real 1 / real 0", RValue_DivAssign, Real(1.0), Real(0.0), Real(HUGE_VAL)},
      {"real 0 / real 0", RValue_DivAssign, Real(0.0), Real(0.0), Real(NAN)},
      {"real 7 % real 0", RValue_ModAssign, Real(7.0), Real(0.0), Real(NAN)},
      {"bool 1 * real 3 stays bool", RValue_MulAssign, Bool(1.0), Real(3.0), Bool(3.0)},
      {"real 3 / i64 2", RValue_DivAssign, Real(3.0), I64(2), Real(1.5)},
      // Addition and subtraction keep an integer left operand's width.
      {"real 1.5 + i32 2", RValue_AddAssign, Real(1.5), I32(2), Real(3.5)},
      {"bool 1 + real 1 stays bool", RValue_AddAssign, Bool(1.0), Real(1.0), Bool(2.0)},
      {"i32 5 + real 2.7 truncates", RValue_AddAssign, I32(5), Real(2.7), I32(7)},
      {"i32 5 + real -2.7 truncates", RValue_AddAssign, I32(5), Real(-2.7), I32(3)},
      {"i32 max + 1 wraps", RValue_AddAssign, I32(kI32Max), I32(1), I32(kI32Min)},
      {"i32 5 + i64 2^32+2 takes the low word", RValue_AddAssign, I32(5), I64((int64_t(1) << 32) + 2), I32(7)},
      {"i64 5 + i32 -7", RValue_AddAssign, I64(5), I32(-7), I64(-2)},
      {"i64 max + 1 wraps", RValue_AddAssign, I64(kI64Max), I32(1), I64(kI64Min)},
      {"i64 min - 1 wraps", RValue_SubAssign, I64(kI64Min), I64(1), I64(kI64Max)},
      {"i32 min - 1 wraps", RValue_SubAssign, I32(kI32Min), I32(1), I32(kI32Max)},
      {"i32 5 - i64 2", RValue_SubAssign, I32(5), I64(2), I32(3)},
      {"real 5 - bool 1", RValue_SubAssign, Real(5.0), Bool(1.0), Real(4.0)},
      {"i32 5 + undefined", RValue_AddAssign, I32(5), RValue_MakeUndefined(), I32(5)},
  };
  for (const CompoundCase& c : cases) {
    RValue left = c.left;
    RValue right = c.right;
    EXPECT_EQ(&left, c.op(&left, &right)) << c.label;
    ExpectSameValue(c.expected, left, c.label);
    ExpectSameValue(c.right, right, std::string(c.label) + " (right unchanged)");
  }
  EXPECT_FALSE(test_support::ErrorOccurred()) << test_support::LastError();
}

TEST_F(OperatorTest, StringRightOperandsReadAsNumbers) {
  Value three("3");
  Value half("2.5");
  RValue left = I32(5);
  RValue_AddAssign(&left, three.get());
  ExpectSameValue(I32(8), left, "i32 + \"3\"");
  left = Real(1.0);
  RValue_AddAssign(&left, half.get());
  ExpectSameValue(Real(3.5), left, "real + \"2.5\"");
  left = I32(7);
  RValue_MulAssign(&left, three.get());
  ExpectSameValue(Real(21.0), left, "i32 * \"3\" becomes real");
  EXPECT_EQ(1, three->str->refCount);
  EXPECT_STREQ("3", RValue_StringText(three.get()));
}

// ---------------------------------------------------------------------------
// Checked integer division

struct DivisionFault {
  const char* label;
  Compound op;
  RValue left;
  RValue right;
  const char* message;
};

TEST_F(OperatorTest, IntegerDivisionFaultsWarnAndKeepTheLeftOperand) {
  const DivisionFault cases[] = {
      {"i32 / i32 0", RValue_DivAssign, I32(7), I32(0), "DoDiv :: Divide by zero"},
      {"i32 % i32 0", RValue_ModAssign, I32(7), I32(0), "DoMod :: Divide by zero"},
      {"i32 / i64 0 stays int32", RValue_DivAssign, I32(7), I64(0), "DoDiv :: Divide by zero"},
      {"i64 % i32 0", RValue_ModAssign, I64(7), I32(0), "DoMod :: Divide by zero"},
      {"i64 / i64 0", RValue_DivAssign, I64(-7), I64(0), "DoDiv :: Divide by zero"},
      {"i32 min / -1", RValue_DivAssign, I32(kI32Min), I32(-1), "DoDiv :: Integer overflow"},
      {"i32 min % -1", RValue_ModAssign, I32(kI32Min), I32(-1), "DoMod :: Integer overflow"},
      {"i64 min / i32 -1", RValue_DivAssign, I64(kI64Min), I32(-1), "DoDiv :: Integer overflow"},
      {"i64 min % i64 -1", RValue_ModAssign, I64(kI64Min), I64(-1), "DoMod :: Integer overflow"},
  };
  for (const DivisionFault& c : cases) {
    Rearm();
    RValue left = c.left;
    RValue right = c.right;
    c.op(&left, &right);
    ExpectSameValue(c.left, left, c.label);
    EXPECT_THAT(test_support::LastError(), HasSubstr(c.message)) << c.label;
    EXPECT_FALSE(Error_State().stopping) << c.label << ": the report is not fatal";
  }
}

TEST_F(OperatorTest, BinaryDivisionByZeroGivesTheLeftValue) {
  RValue a = I32(9);
  RValue b = I32(0);
  RValue result;
  RValue_Div(&result, &a, &b);
  ExpectSameValue(I32(9), result, "9 / 0");
  EXPECT_THAT(test_support::LastError(), HasSubstr("DoDiv :: Divide by zero"));
}

// ---------------------------------------------------------------------------
// Strings

TEST_F(OperatorTest, AddAssignConcatenatesStrings) {
  Value a("ab");
  Value b("cd");
  RValue_AddAssign(a.get(), b.get());
  EXPECT_STREQ("abcd", RValue_StringText(a.get()));
  EXPECT_EQ(4, a->str->length);
  EXPECT_STREQ("cd", RValue_StringText(b.get()));

  RValue_AddAssign(a.get(), a.get());
  EXPECT_STREQ("abcdabcd", RValue_StringText(a.get()));
}

TEST_F(OperatorTest, AddAssignWithNullTexts) {
  Value nullText(static_cast<const char*>(nullptr));
  Value x("x");
  RValue_AddAssign(nullText.get(), x.get());
  EXPECT_STREQ("x", RValue_StringText(nullText.get()));

  Value n1(static_cast<const char*>(nullptr));
  Value n2(static_cast<const char*>(nullptr));
  RValue_AddAssign(n1.get(), n2.get());
  EXPECT_EQ(VALUE_STRING, n1->kind);
  ASSERT_NE(nullptr, n1->str);
  EXPECT_EQ(nullptr, n1->str->text);
}

TEST_F(OperatorTest, SharedStringIsNotChangedByConcatenation) {
  Value a("ab");
  Value copy;
  RValue_Assign(copy.get(), a.get());
  Value b("!");
  RValue_AddAssign(a.get(), b.get());
  EXPECT_STREQ("ab!", RValue_StringText(a.get()));
  EXPECT_STREQ("ab", RValue_StringText(copy.get()));
  EXPECT_EQ(1, copy->str->refCount);
}

TEST_F(OperatorTest, BinaryAddOfStringsMakesANewRecord) {
  Value a("ab");
  Value b("cd");
  Value result;
  RValue_Add(result.get(), a.get(), b.get());
  EXPECT_STREQ("abcd", RValue_StringText(result.get()));
  EXPECT_STREQ("ab", RValue_StringText(a.get()));
  EXPECT_EQ(1, a->str->refCount);
  EXPECT_EQ(1, b->str->refCount);
  EXPECT_EQ(1, result->str->refCount);
}

// ---------------------------------------------------------------------------
// Type errors

TEST_F(OperatorTest, ArrayMinusRealReportsTheTypeError) {
  Value array;
  *RValue_ElementForWrite(array.get(), 0) = Real(1.0);
  Value result;
  RValue two = Real(2.0);
  RValue_Sub(result.get(), array.get(), &two);
  EXPECT_THAT(test_support::LastError(), HasSubstr("invalid type for -= lhs={ { 1 },  } (type=2), rhs=2 (type=0)"));
  // The left operand (the copy in the result) is unchanged.
  ASSERT_EQ(VALUE_ARRAY, result->kind);
  EXPECT_EQ(array->arr, result->arr);
  EXPECT_EQ(2, array->arr->refCount);
}

struct TypeErrorCase {
  const char* label;
  Compound op;
  const char* message;
};

TEST_F(OperatorTest, ImpossibleMixesReportAndKeepTheLeftOperand) {
  const TypeErrorCase onString[] = {
      {"string -= real", RValue_SubAssign, "invalid type for -= lhs=ab (type=1), rhs=1.50 (type=0)"},
      {"string *= real", RValue_MulAssign, "invalid type for *= lhs=ab (type=1), rhs=1.50 (type=0)"},
      {"string /= real", RValue_DivAssign, "invalid type for /= lhs=ab (type=1), rhs=1.50 (type=0)"},
      {"string %= real", RValue_ModAssign, "invalid type for %= lhs=ab (type=1), rhs=1.50 (type=0)"},
      // Only strings concatenate with a string.
      {"string += real", RValue_AddAssign, "invalid type for += lhs=ab (type=1), rhs=1.50 (type=0)"},
  };
  for (const TypeErrorCase& c : onString) {
    Rearm();
    Value left("ab");
    RValue right = Real(1.5);
    c.op(left.get(), &right);
    EXPECT_THAT(test_support::LastError(), HasSubstr(c.message)) << c.label;
    EXPECT_STREQ("ab", RValue_StringText(left.get())) << c.label;
  }

  const TypeErrorCase onUndefined[] = {
      {"undefined += int32", RValue_AddAssign, "invalid type for += lhs=undefined (type=5), rhs=4 (type=7)"},
      {"undefined -= int32", RValue_SubAssign, "invalid type for -= lhs=undefined (type=5), rhs=4 (type=7)"},
      {"undefined *= int32", RValue_MulAssign, "invalid type for *= lhs=undefined (type=5), rhs=4 (type=7)"},
  };
  for (const TypeErrorCase& c : onUndefined) {
    Rearm();
    RValue left = RValue_MakeUndefined();
    RValue right = I32(4);
    c.op(&left, &right);
    EXPECT_THAT(test_support::LastError(), HasSubstr(c.message)) << c.label;
    EXPECT_EQ(VALUE_UNDEFINED, left.kind) << c.label;
  }
}

// ---------------------------------------------------------------------------
// Binary forms with constants


TEST_F(OperatorTest, ConstantsOfTheSourceTextAreReal) {
  struct Case {
    const char* label;
    RValue (*apply)(RValue* value);
    RValue value;
    RValue expected;
  };
  // clang-format off
  const Case cases[] = {
      {"i32 3 * 2 is real", [](RValue* v) { RValue r; RValue_MulInt(&r, v, 2); return r; }, I32(3), Real(6.0)},
      {"i32 5 - 2 stays int32", [](RValue* v) { RValue r; RValue_SubInt(&r, v, 2); return r; }, I32(5), I32(3)},
      {"i64 10 - 2.9 truncates", [](RValue* v) { RValue r; RValue_SubReal(&r, v, 2.9); return r; }, I64(10), I64(8)},
      {"i32 7 / 2.0", [](RValue* v) { RValue r; RValue_DivReal(&r, v, 2.0); return r; }, I32(7), Real(3.5)},
      {"real 2 * 0.5f", [](RValue* v) { RValue r; RValue_MulFloat(&r, v, 0.5f); return r; }, Real(2.0), Real(1.0)},
      {"i64 3 * 1.5", [](RValue* v) { RValue r; RValue_MulReal(&r, v, 1.5); return r; }, I64(3), Real(4.5)},
      {"2 + i32 3 is real", [](RValue* v) { RValue r; RValue_IntAdd(&r, 2, v); return r; }, I32(3), Real(5.0)},
      {"2 - i64 3", [](RValue* v) { RValue r; RValue_IntSub(&r, 2, v); return r; }, I64(3), Real(-1.0)},
      {"2 * i32 4 is real", [](RValue* v) { RValue r; RValue_IntMul(&r, 2, v); return r; }, I32(4), Real(8.0)},
      {"1.5 + bool 1", [](RValue* v) { RValue r; RValue_RealAdd(&r, 1.5, v); return r; }, Bool(1.0), Real(2.5)},
      {"10 - i64 3", [](RValue* v) { RValue r; RValue_RealSub(&r, 10.0, v); return r; }, I64(3), Real(7.0)},
      {"0.5 * i32 4", [](RValue* v) { RValue r; RValue_RealMul(&r, 0.5, v); return r; }, I32(4), Real(2.0)},
      {"1 / i32 4", [](RValue* v) { RValue r; RValue_RealDiv(&r, 1.0, v); return r; }, I32(4), Real(0.25)},
      {"1 / i32 0 is IEEE", [](RValue* v) { RValue r; RValue_RealDiv(&r, 1.0, v); return r; }, I32(0), Real(HUGE_VAL)},
  };
  // clang-format on
  for (const Case& c : cases) {
    RValue value = c.value;
    const RValue result = c.apply(&value);
    ExpectSameValue(c.expected, result, c.label);
    ExpectSameValue(c.value, value, std::string(c.label) + " (operand unchanged)");
  }
}

TEST_F(OperatorTest, IntAddOfAStringReadsItsNumber) {
  Value three("3");
  RValue result;
  RValue_IntAdd(&result, 2, three.get());
  ExpectSameValue(Real(5.0), result, "2 + \"3\"");
  EXPECT_STREQ("3", RValue_StringText(three.get()));
  EXPECT_EQ(1, three->str->refCount);
}

// ---------------------------------------------------------------------------
// Additions of a constant that keep integer kinds

TEST_F(OperatorTest, AddIntAndAddRealKeepIntegerKinds) {
  RValue marked = Real(1.0);
  marked.kind |= KIND_MARK_MAP;
  struct Case {
    const char* label;
    bool real;  // AddReal with x, else AddInt with n
    RValue value;
    int32_t n;
    double x;
    RValue expected;
  };
  const Case cases[] = {
      {"real 1.5 + 2", false, Real(1.5), 2, 0, Real(3.5)},
      {"bool 1 + 1 keeps kind 13", false, Bool(1.0), 1, 0, Bool(2.0)},
      {"i32 max + 1 wraps", false, I32(kI32Max), 1, 0, I32(kI32Min)},
      {"i64 5 + -7", false, I64(5), -7, 0, I64(-2)},
      {"i64 max + 1 wraps", false, I64(kI64Max), 1, 0, I64(kI64Min)},
      {"undefined unchanged", false, RValue_MakeUndefined(), 3, 0, RValue_MakeUndefined()},
      {"marked kind word unchanged", false, marked, 3, 0, marked},
      {"real 1 + 0.25", true, Real(1.0), 0, 0.25, Real(1.25)},
      {"i32 5 + 2.9 truncates", true, I32(5), 0, 2.9, I32(7)},
      {"i32 5 + -2.9 truncates", true, I32(5), 0, -2.9, I32(3)},
      {"i32 5 + NaN as the processor does", true, I32(5), 0, NAN, I32(kI32Min + 5)},
      {"i64 5 + 2^40", true, I64(5), 0, 1099511627776.0, I64(1099511627781)},
      {"i64 1 + 1e300 as the processor does", true, I64(1), 0, 1e300, I64(kI64Min + 1)},
      {"undefined + x unchanged", true, RValue_MakeUndefined(), 0, 4.0, RValue_MakeUndefined()},
  };
  for (const Case& c : cases) {
    RValue result;
    if (c.real) {
      RValue_AddReal(&result, &c.value, c.x);
    } else {
      RValue_AddInt(&result, &c.value, c.n);
    }
    ExpectSameValue(c.expected, result, c.label);
  }
  EXPECT_FALSE(test_support::ErrorOccurred()) << test_support::LastError();
}

TEST_F(OperatorTest, AddIntOnAStringReports) {
  Value text("abc");
  Value result;
  RValue_AddInt(result.get(), text.get(), 1);
  EXPECT_THAT(test_support::LastError(), HasSubstr("unable to add a number to string"));
  EXPECT_STREQ("abc", RValue_StringText(result.get()));
  EXPECT_EQ(2, text->str->refCount);

  Rearm();
  Value result2;
  RValue_AddReal(result2.get(), text.get(), 1.0);
  EXPECT_THAT(test_support::LastError(), HasSubstr("unable to add a number to string"));
}

TEST_F(OperatorTest, AddIntOnAnArrayCopiesIt) {
  Value array;
  *RValue_ElementForWrite(array.get(), 0) = Real(4.0);
  Value result;
  RValue_AddInt(result.get(), array.get(), 1);
  EXPECT_EQ(array->arr, result->arr);
  EXPECT_EQ(2, array->arr->refCount);
  EXPECT_EQ(4.0, RValue_ElementForRead(result.get(), 0)->real);
  EXPECT_FALSE(test_support::ErrorOccurred());
}

// ---------------------------------------------------------------------------
// Post-increment

TEST_F(OperatorTest, PostIncrementReturnsTheOldValue) {
  struct Case {
    const char* label;
    RValue value;
    RValue after;
  };
  const Case cases[] = {
      {"i64 0xFFFFFFFF carries", I64(0xFFFFFFFFll), I64(0x100000000ll)},
      {"i32 max wraps", I32(kI32Max), I32(kI32Min)},
      {"i64 max wraps", I64(kI64Max), I64(kI64Min)},
      {"real 1.5", Real(1.5), Real(2.5)},
      {"bool 0 keeps kind 13", Bool(0.0), Bool(1.0)},
  };
  for (const Case& c : cases) {
    RValue v = c.value;
    RValue old;
    EXPECT_EQ(&old, RValue_PostIncrement(&v, &old));
    ExpectSameValue(c.value, old, std::string(c.label) + " (old)");
    ExpectSameValue(c.after, v, c.label);
  }
}

TEST_F(OperatorTest, PostIncrementOfAStringReportsBothSidesAsTheValue) {
  Value text("s");
  Value old;
  RValue_PostIncrement(text.get(), old.get());
  EXPECT_THAT(test_support::LastError(), HasSubstr("invalid type for ++ lhs=s (type=1), rhs=s (type=1)"));
  EXPECT_STREQ("s", RValue_StringText(text.get()));
  EXPECT_STREQ("s", RValue_StringText(old.get()));
  EXPECT_EQ(2, text->str->refCount);
}

}  // namespace
