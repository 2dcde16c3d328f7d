// Script values: release, copy, constructors and conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/value.h"
#include "support/error_capture.h"

namespace {

RValue Str(const char* text) {
  RValue v;
  RValue_CreateString(&v, text);
  return v;
}

struct Counted : OwnedObject {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

TEST(Value, LayoutAndKindNames) {
  static_assert(sizeof(RValue) == 16);
  const struct {
    uint32_t kind;
    const char* name;
    // clang-format off
  } cases[] = {{0, "number"},  {1, "string"}, {2, "array"},  {3, "ptr"},      {4, "vec3"},
               {5, "undefined"}, {6, "object"}, {7, "int32"}, {8, "vec4"},     {9, "vec44"},
               {10, "int64"},  {11, "accessor"}, {12, "null"}, {13, "bool"},    {14, "iterator"},
               {99, "unknown"}, {VALUE_UNSET, "unknown"}, {KIND_MARK_MAP | 0, "number"}};
  // clang-format on
  for (const auto& c : cases) EXPECT_STREQ(RValue_KindNameOf(c.kind), c.name) << c.kind;
}

TEST(Value, ReferenceKindsAreOneToFour) {
  for (uint32_t kind = 0; kind < 16; ++kind) {
    RValue v{};
    v.kind = kind;
    EXPECT_EQ(v.HoldsReference(), kind >= 1 && kind <= 4) << kind;
  }
}

TEST(Value, AssignToSelfKeepsCounts) {
  RValue s = Str("abc");
  RValue_Assign(&s, &s);
  EXPECT_EQ(s.str->refCount, 1);
  EXPECT_STREQ(RValue_StringText(&s), "abc");
  RValue_FreeToUndefined(&s);
  EXPECT_TRUE(s.IsUndefined());
  EXPECT_EQ(s.i64, 0);
}

TEST(Value, SharedStringIsFreedAtLastRelease) {
  RValue a = Str("shared");
  RValue b = RValue_MakeUndefined(), c = RValue_MakeUndefined();
  RValue_Assign(&b, &a);
  RValue_Assign(&c, &a);
  StringRef* record = a.str;
  EXPECT_EQ(record->refCount, 3);
  RValue_FreeToUndefined(&a);
  RValue_FreeToUndefined(&b);
  EXPECT_EQ(record->refCount, 1);
  EXPECT_STREQ(RValue_StringText(&c), "shared");
  RValue_FreeToUndefined(&c);
}

TEST(Value, TwoValuesSharingAnArrayKeepItAlive) {
  RValue a = RValue_MakeUndefined();
  RValue_SetIndexed(&a, &(const RValue&)RValue_MakeReal(1), 0);
  RValue b = RValue_MakeUndefined();
  RValue_Assign(&b, &a);
  ArrayRef* record = a.arr;
  EXPECT_EQ(record->refCount, 2);
  RValue_Assign(&a, &b);  // both already share it
  EXPECT_EQ(record->refCount, 2);
  RValue_Assign(&b, &a);
  EXPECT_EQ(record->refCount, 2);
  RValue_FreeToUndefined(&a);
  EXPECT_EQ(record->refCount, 1);
  RValue_FreeToUndefined(&b);
}

TEST(Value, OwnedPointerIsDestroyedWithItsValue) {
  int deaths = 0;
  RValue v;
  RValue_InitOwnedPointer(&v, new Counted(&deaths));
  RValue_AssignReal(&v, 3.0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(v.real, 3.0);
}

// Assigning leaves what releasing the target and copying with counts
// leaves, for every pair of a table of values: reals (with flags, marks,
// not-a-number) over and under strings, arrays, owned pointers and plain
// kinds; the strings' counts and the pointers' owners come out the same.
TEST(Value, AssignOfEveryPairIsAReleaseThenACountedCopy) {
  int deaths = 0;
  const auto make = [&](int which) {
    RValue v = RValue_MakeReal(2.5);
    switch (which) {
      case 1: v.flags = 3; break;
      case 2: v.kind |= 0x01000000u; break;  // a data structure's mark
      case 3: v.real = std::nan(""); break;
      case 4: RValue_CreateString(&v, "text"); break;
      case 5: RValue_SetIndexed(&(v = RValue_MakeUndefined()), &(const RValue&)RValue_MakeReal(1), 0); break;
      case 6: RValue_InitOwnedPointer(&v, new Counted(&deaths)); break;
      case 7: v = RValue_MakeUndefined(); break;
      case 8: v = RValue_MakeBool(true); break;
      case 9: v.kind = VALUE_INT64, v.i64 = 7; break;
      default: break;
    }
    return v;
  };
  constexpr int kKinds = 10;
  int32_t wrong = 0;
  for (int d = 0; d < kKinds; ++d) {
    // An owned pointer has one owner: it is only ever assigned over.
    for (int s = 0; s < kKinds; ++s) {
      if (s == 6) continue;
      RValue src = make(s);
      RValue inlineTarget = make(d), generalTarget = make(d);
      const int before = deaths;
      RValue_Assign(&inlineTarget, &src);
      const int inlineDeaths = deaths - before;
      RValue_AssignAny(&generalTarget, &src);
      const int generalDeaths = deaths - before - inlineDeaths;
      const bool same = inlineTarget.kind == generalTarget.kind && inlineTarget.flags == generalTarget.flags &&
                        inlineTarget.i64 == generalTarget.i64;
      const bool counted = src.Kind() != VALUE_STRING || src.str->refCount == 3;
      wrong += same && counted && inlineDeaths == generalDeaths ? 0 : 1;
      RValue_FreeToUndefined(&inlineTarget);
      RValue_FreeToUndefined(&generalTarget);
      RValue_FreeToUndefined(&src);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A string assigned over a value that holds its very record leaves the
// record counted as before, and a value of another kind word keeps none of
// its own.
TEST(Value, AssignOfAStringOverItsOwnRecordChangesNothing) {
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "peer");
  RValue copy = RValue_MakeUndefined();
  RValue_Assign(&copy, &text);
  ASSERT_EQ(text.str->refCount, 2);
  RValue_Assign(&copy, &text);
  EXPECT_EQ(text.str->refCount, 2);
  EXPECT_EQ(copy.str, text.str);
  RValue marked = RValue_MakeUndefined();
  RValue_Assign(&marked, &text);
  marked.kind |= 0x01000000u;  // a data structure's mark
  RValue_Assign(&marked, &text);
  EXPECT_EQ(marked.kind, uint32_t(VALUE_STRING));
  EXPECT_EQ(text.str->refCount, 3);
  RValue_FreeToUndefined(&marked);
  RValue_FreeToUndefined(&copy);
  EXPECT_EQ(text.str->refCount, 1);
  RValue_FreeToUndefined(&text);
}

TEST(Value, StringNotEqual) {
  RValue s = Str("abc");
  RValue nullText = Str(nullptr);
  RValue real = RValue_MakeReal(1);
  EXPECT_FALSE(RValue_StringNotEqual(&s, "abc"));
  EXPECT_TRUE(RValue_StringNotEqual(&s, "abd"));
  EXPECT_TRUE(RValue_StringNotEqual(&s, nullptr));
  EXPECT_FALSE(RValue_StringNotEqual(&nullText, ""));
  EXPECT_TRUE(RValue_StringNotEqual(&nullText, "x"));
  EXPECT_TRUE(RValue_StringNotEqual(&real, "1"));
  EXPECT_EQ(nullText.str->length, 0);
  RValue_FreeToUndefined(&s);
  RValue_FreeToUndefined(&nullText);
}

// One row of the conversion table: a value and what each conversion gives.
struct ConversionCase {
  const char* label;
  RValue (*make)();
  double real;
  int32_t i32;
  int64_t i64;
  int64_t ptr;
  bool boolean;
};

const ConversionCase kConversions[] = {
    {"real 2.7", [] { return RValue_MakeReal(2.7); }, 2.7, 2, 2, 2, true},
    {"real -2.7", [] { return RValue_MakeReal(-2.7); }, -2.7, -2, -2, -2, false},
    {"real 0.5", [] { return RValue_MakeReal(0.5); }, 0.5, 0, 0, 0, false},
    {"bool true", [] { return RValue_MakeBool(true); }, 1.0, 1, 1, 1, true},
    {"string 0x10", [] { return Str("0x10"); }, 16.0, 0, 0, 16, true},
    {"string 0.6", [] { return Str("0.6"); }, 0.6, 0, 0, 0, true},
    {"string 0.5", [] { return Str("0.5"); }, 0.5, 0, 0, 0, false},
    {"string  -12abc", [] { return Str(" -12abc"); }, -12.0, -12, -12, -0x12abc, false},
    {"string null", [] { return Str(nullptr); }, 0.0, 0, 0, 0, false},
    {"string 1e3", [] { return Str("1e3"); }, 1000.0, 1, 1, 0x1e3, true},
    {"string 99999999999", [] { return Str("99999999999"); }, 99999999999.0, INT32_MAX, 99999999999, 0x99999999999,
     true},
    {"undefined", [] { return RValue_MakeUndefined(); }, 0.0, 0, 0, 0, false},
    {"int32 -5", [] { return RValue_MakeInt32(-5); }, -5.0, -5, -5, 0xFFFFFFFB, false},
    {"int64 2^32+3", [] { return RValue_MakeInt64((int64_t(1) << 32) + 3); }, 4294967299.0, 3, (int64_t(1) << 32) + 3,
     3, true},
};

TEST(Value, ConversionTable) {
  ErrorCapture capture;
  for (const auto& c : kConversions) {
    SCOPED_TRACE(c.label);
    RValue v = c.make();
    EXPECT_DOUBLE_EQ(RValue_ToReal(&v), c.real);
    EXPECT_EQ(RValue_ToInt32(&v), c.i32);
    EXPECT_EQ(RValue_ToInt64(&v), c.i64);
    EXPECT_EQ(RValue_ToPtr(&v), c.ptr);
    EXPECT_EQ(RValue_ToBool(&v), c.boolean);
    RValue_FreeToUndefined(&v);
  }
}

// A text read as a number reads the longest number at its start (after
// blanks and one sign) and 0 where none starts. Whole numbers short enough
// to be exact are read without the general reader; the cases at its edges:
// a longer run of digits, digits followed by what the general reader takes
// as part of the number, and a second minus sign, which it reads too.
TEST(Value, TextsReadAsNumbers) {
  const struct {
    const char* text;
    double real;
  } cases[] = {
      {"12", 12},
      {"007", 7},
      {" \t-3", -3},
      {"+4", 4},
      {"999999999999999", 999999999999999.0},    // 15 digits
      {"9999999999999999", 9999999999999999.0},  // 16, past what a double holds exactly
      {"0", 0},
      {"12 ", 12},
      {"98765432109876543210", 98765432109876543210.0},  // past what 64 bits hold
      {"12_3", 12},
      {"12abc", 12},
      {"12.5", 12.5},
      {"7.", 7},
      {"2e3", 2000},
      {"0x1F", 31},
      {"--5", 5},
      {"-+5", -0.0},
      {".5", 0.5},
      {"field15", 0},
      {"-abc", -0.0},
      {"", 0},
      {"_1", 0},
      {"inf", HUGE_VAL},
      {"-Infinity", -HUGE_VAL},
      {"1e400", HUGE_VAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double real = Text_ToReal(c.text);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(std::signbit(real), std::signbit(c.real));
  }
  EXPECT_TRUE(std::isnan(Text_ToReal("nan")));
  EXPECT_TRUE(std::isnan(Text_ToReal("-NaN")));
}

TEST(Value, ConvertingAnArrayReadsElementZeroAndMakesOneWhenEmpty) {
  RValue a = RValue_MakeUndefined();
  a.kind = VALUE_ARRAY;
  a.arr = nullptr;
  EXPECT_EQ(RValue_ToReal(&a), 0.0);
  ASSERT_NE(a.arr, nullptr);
  EXPECT_EQ(a.arr->rowCount, 1);
  EXPECT_EQ(a.arr->rows[0].length, 1);
  RValue seven = RValue_MakeInt32(7);
  RValue_SetIndexed(&a, &seven, 0);
  EXPECT_EQ(RValue_ToInt64(&a), 7);
  RValue_FreeToUndefined(&a);
}

TEST(Value, ConversionMessages) {
  ErrorCapture capture;
  const struct {
    const char* label;
    uint32_t kind;
    int which;  // 0 real, 1 i32, 2 i64, 3 ptr, 4 bool
    const char* message;
  } cases[] = {
      {"unset real", VALUE_UNSET, 0, "REAL argument is unset"},
      {"unset i32", VALUE_UNSET, 1, "I32 argument is unset"},
      {"unset i64", VALUE_UNSET, 2, "I64 argument is unset"},
      {"unset ptr", VALUE_UNSET, 3, "PTR argument is unset"},
      {"unset bool", VALUE_UNSET, 4, "bool argument is unset"},
      {"object real", VALUE_OBJECT, 0, "REAL argument incorrect type 6"},
      {"object bool", VALUE_OBJECT, 4, "bool argument incorrect type 6"},
      {"ptr real", VALUE_PTR, 0, "REAL argument incorrect type 3"},
      {"vec4 i32", VALUE_VEC4, 1, "I32 argument incorrect type 8"},
      {"iterator i64", VALUE_ITERATOR, 2, "I64 argument incorrect type 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RValue v{};
    v.kind = c.kind;
    const std::string report = ErrorCapture::ExpectFatal([&] {
      switch (c.which) {
        case 0: RValue_ToReal(&v); break;
        case 1: RValue_ToInt32(&v); break;
        case 2: RValue_ToInt64(&v); break;
        case 3: RValue_ToPtr(&v); break;
        default: RValue_ToBool(&v); break;
      }
    });
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
  }
}

TEST(Value, SuppressedConversionErrorsGiveZero) {
  ErrorCapture capture;
  Error_State().suppressed = true;
  RValue v{};
  v.kind = VALUE_OBJECT;
  EXPECT_EQ(RValue_ToReal(&v), 0.0);
  EXPECT_FALSE(RValue_ToBool(&v));
  EXPECT_TRUE(Error_State().codeError);
}

TEST(Value, CompareUsesTheEpsilonForReals) {
  RValue a = RValue_MakeReal(1.0), b = RValue_MakeReal(1.0 + 1e-11), c = RValue_MakeReal(1.1);
  RValue i = RValue_MakeInt32(1), s1 = Str("a"), s2 = Str("b");
  EXPECT_EQ(Value_Compare(&a, &b, 1e-10), 0);
  EXPECT_LT(Value_Compare(&a, &c, 1e-10), 0);
  EXPECT_GT(Value_Compare(&c, &a, 1e-10), 0);
  EXPECT_EQ(Value_Compare(&a, &i, 1e-10), 0);
  EXPECT_LT(Value_Compare(&s1, &s2, 1e-10), 0);
  EXPECT_TRUE(RValue_Less(&s1, &s2));
  EXPECT_LT(Value_Compare(&a, &s1, 1e-10), 0);  // a real against another kind orders first
  EXPECT_GT(Value_Compare(&s1, &a, 1e-10), 0);
  RValue_FreeToUndefined(&s1);
  RValue_FreeToUndefined(&s2);
}

}  // namespace
