#include <cmath>
#include <limits>

#include "js_fixture.h"
#include "support/error_capture.h"

namespace {

using ConvertTest = ObjectScriptTest;


RValue Null() { return JS_Null(); }

double ToNumber(const RValue& v) {
  JSValue out;
  EXPECT_EQ(F_JS_ToNumber(out.Raw(), &v), JS_OK);
  return out->real;
}

TEST_F(ConvertTest, TextToNumberFollowsTheGrammar) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      // clang-format off
      {" 12 ", 12},       {"0x1A", 26},        {"0X1a", 26},   {"+Infinity", HUGE_VAL}, {"-Infinity", -HUGE_VAL},
      {"Infinity", HUGE_VAL}, {"", 0},          {"   ", 0},      {"\t\n", 0},             {"-1.5e3", -1500},
      {".5", 0.5},        {"5.", 5},           {"12px", kNaN}, {"0x", kNaN},            {"1X5", kNaN},
      {"infinity", kNaN}, {"0x1p3", kNaN},     {"nan", kNaN},  {"1e", kNaN},            {"--1", kNaN},
      // clang-format on
  };
  for (const auto& c : cases) {
    JSValue text;
    const double got = ToNumber(Str(&text, c.text));
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
    } else {
      EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST_F(ConvertTest, KindsToNumber) {
  EXPECT_EQ(ToNumber(RValue_MakeBool(true)), 1);
  EXPECT_EQ(ToNumber(Null()), 0);
  EXPECT_TRUE(std::isnan(ToNumber(RValue_MakeUndefined())));
  EXPECT_EQ(ToNumber(RValue_MakeInt32(-7)), -7);
  EXPECT_EQ(ToNumber(RValue_MakeInt64(1ll << 40)), double(1ll << 40));
}

TEST_F(ConvertTest, Int32AndUint32WrapAround) {
  const struct {
    double in;
    double int32;
    double uint32;
  } cases[] = {
      // clang-format off
      {2147483648.0, -2147483648.0, 2147483648.0}, {4294967297.0, 1, 1},  {-1.9, -1, 4294967295.0},
      {-1, -1, 4294967295.0},                       {kNaN, 0, 0},          {HUGE_VAL, 0, 0},
      {-0.0, 0, 0},                                 {1e300, 0, 0},         {3.7, 3, 3},
      // clang-format on
  };
  for (const auto& c : cases) {
    RValue in = RValue_MakeReal(c.in);
    JSValue i32;
    JSValue u32;
    ASSERT_EQ(F_JS_ToInt32(i32.Raw(), &in), JS_OK);
    ASSERT_EQ(F_JS_ToUint32(u32.Raw(), &in), JS_OK);
    EXPECT_EQ(i32->real, c.int32) << c.in;
    EXPECT_EQ(u32->real, c.uint32) << c.in;
  }
}

TEST_F(ConvertTest, NumbersToText) {
  const struct {
    double in;
    const char* text;
  } cases[] = {
      // clang-format off
      {1000000, "1000000"}, {0.000001, "0.000001"}, {1e-7, "1e-7"},     {1e21, "1e+21"},   {-0.0, "0"},
      {123.45, "123.45"},   {100, "100"},           {0.001, "0.001"},   {1.5e-7, "1.5e-7"}, {kNaN, "NaN"},
      {HUGE_VAL, "Infinity"}, {-HUGE_VAL, "-Infinity"}, {-2.5, "-2.5"}, {1e20, "100000000000000000000"},
      {0.1 + 0.2, "0.30000000000000004"}, {123456789012345680000.0, "123456789012345680000"},
      // clang-format on
  };
  for (const auto& c : cases) {
    RValue v = RValue_MakeReal(c.in);
    EXPECT_EQ(Text(&v), c.text) << c.in;
  }
  RValue five = RValue_MakeInt32(5);
  EXPECT_EQ(Text(&five), "5");
}

TEST_F(ConvertTest, OtherKindsToText) {
  RValue undefined = RValue_MakeUndefined();
  RValue null = Null();
  RValue yes = RValue_MakeBool(true);
  RValue no = RValue_MakeBool(false);
  RValue unset = JS_Unset();
  EXPECT_EQ(Text(&undefined), "undefined");
  EXPECT_EQ(Text(&null), "null");
  EXPECT_EQ(Text(&yes), "true");
  EXPECT_EQ(Text(&no), "false");
  EXPECT_EQ(Text(&unset), "[[unknown]]");
  RValue plain = JS_ObjectValue(JS_NewObject());
  EXPECT_EQ(Text(&plain), "[object Object]");
  RValue prototype = JS_ObjectValue(JS_WellKnown().objectPrototype);
  EXPECT_EQ(Text(&prototype), "[object [[Object]]]");
}

TEST_F(ConvertTest, ToBooleanTable) {
  JSValue empty;
  JSValue text;
  const struct {
    RValue v;
    bool expected;
  } cases[] = {
      {RValue_MakeReal(0), false},     {RValue_MakeReal(kNaN), false},
      {RValue_MakeReal(-3), true},     {RValue_MakeInt32(0), false},
      {Str(&empty, ""), false},        {Str(&text, "0"), true},
      {RValue_MakeUndefined(), false}, {Null(), false},
      {RValue_MakeBool(true), true},   {JS_ObjectValue(JS_NewObject()), true},
  };
  for (const auto& c : cases) EXPECT_EQ(JS_ToBoolean(&c.v), c.expected) << Text(&c.v);
}

TEST_F(ConvertTest, ToObjectWrapsPrimitives) {
  JSValue out;
  RValue n = RValue_MakeReal(4);
  ASSERT_EQ(F_JS_ToObject(out.Raw(), &n), JS_OK);
  EXPECT_EQ(std::string(JS_ClassName(out->obj)), "Number");
  EXPECT_EQ(Number(out->obj, "[[PrimitiveValue]]"), 4);
  JSValue s;
  RValue text = Str(&s, "h\xC3\xA9llo");
  ASSERT_EQ(F_JS_ToObject(out.Raw(), &text), JS_OK);
  EXPECT_EQ(std::string(JS_ClassName(out->obj)), "String");
  EXPECT_EQ(Number(out->obj, "length"), 5);
  RValue undefined = RValue_MakeUndefined();
  RValue null = Null();
  EXPECT_EQ(F_JS_ToObject(out.Raw(), &undefined), JS_NO_CONVERSION);
  EXPECT_EQ(F_JS_ToObject(out.Raw(), &null), JS_NO_CONVERSION);
}

// valueOf answering an object falls through to toString's text.
void ValueOfObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  result = JS_ObjectValue(JS_NewObject());
}
void ToStringWord(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  RValue_CreateString(&result, "word");
}
void ToStringSeven(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  RValue_CreateString(&result, "7");
}
void ValueOfNine(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  result = RValue_MakeReal(9);
}

TEST_F(ConvertTest, DefaultValueOrderAndFailure) {
  ZRObjectBase* o = JS_NewObject();
  JS_AddMethod(o, "valueOf", ValueOfObject, 0);
  JS_AddMethod(o, "toString", ToStringWord, 0);
  RValue v = JS_ObjectValue(o);
  EXPECT_TRUE(std::isnan(ToNumber(v)));

  ZRObjectBase* both = JS_NewObject();
  JS_AddMethod(both, "valueOf", ValueOfNine, 0);
  JS_AddMethod(both, "toString", ToStringSeven, 0);
  RValue bothValue = JS_ObjectValue(both);
  EXPECT_EQ(ToNumber(bothValue), 9) << "a number hint asks valueOf first";
  EXPECT_EQ(Text(&bothValue), "7") << "a string hint asks toString first";
  JSValue primitive;
  ASSERT_EQ(F_JS_ToPrimitive(primitive.Raw(), &bothValue, VALUE_UNDEFINED), JS_OK);
  EXPECT_EQ(primitive->real, 9);
  JS_SetClass(both, "Date");
  ASSERT_EQ(F_JS_ToPrimitive(primitive.Raw(), &bothValue, VALUE_UNDEFINED), JS_OK);
  EXPECT_EQ(Text(primitive.Raw()), "7") << "a Date without hint asks toString first";

  ZRObjectBase* bare = JS_NewObject();
  bare->prototype = nullptr;
  RValue bareValue = JS_ObjectValue(bare);
  JSValue out;
  EXPECT_EQ(F_JS_ToString(out.Raw(), &bareValue), JS_NO_CONVERSION);
  EXPECT_EQ(F_JS_ToNumber(out.Raw(), &bareValue), JS_NO_CONVERSION);
}

TEST_F(ConvertTest, TypeOfNames) {
  JSValue s;
  const struct {
    RValue v;
    const char* name;
  } cases[] = {
      {RValue_MakeReal(1), "number"},
      {RValue_MakeInt64(1), "number"},
      {Str(&s, "x"), "string"},
      {RValue_MakeUndefined(), "undefined"},
      {JS_Unset(), "undefined"},
      {Null(), "object"},
      {RValue_MakeBool(false), "boolean"},
      {JS_ObjectValue(JS_NewObject()), "object"},
      {JS_ObjectValue(GlobalObject("Object")), "function"},
  };
  for (const auto& c : cases) EXPECT_STREQ(JS_TypeOfName(&c.v), c.name);
  RValue vec = RValue_MakeUndefined();
  vec.kind = VALUE_VEC3;
  EXPECT_STREQ(JS_TypeOfName(&vec), "[[unknown]]");
}

TEST_F(ConvertTest, SameValueAndStrictEquals) {
  RValue t1 = RValue_MakeBool(true);
  RValue t2 = RValue_MakeBool(true);
  RValue nan = RValue_MakeReal(kNaN);
  RValue one = RValue_MakeReal(1);
  RValue three = RValue_MakeReal(3);
  RValue i3 = RValue_MakeInt32(3);
  RValue plus = RValue_MakeReal(0.0);
  RValue minus = RValue_MakeReal(-0.0);
  EXPECT_FALSE(JS_SameValue(&t1, &t2)) << "two bools are never the same value";
  EXPECT_FALSE(JS_SameValue(&nan, &nan));
  EXPECT_TRUE(JS_SameValue(&plus, &minus));
  EXPECT_TRUE(JS_StrictEquals(&one, &t1)) << "1 === true holds here";
  EXPECT_TRUE(JS_StrictEquals(&i3, &three));
  EXPECT_FALSE(JS_StrictEquals(&nan, &nan));
  JSValue a;
  JSValue b;
  RValue sa = Str(&a, "ab");
  RValue sb = Str(&b, "ab");
  EXPECT_TRUE(JS_StrictEquals(&sa, &sb));
  EXPECT_FALSE(JS_StrictEquals(&sa, &one));
  EXPECT_EQ(JS_DoubleClass(kNaN), 0x7FF00001);
  EXPECT_EQ(JS_DoubleClass(HUGE_VAL), 0x7FF00001);
  EXPECT_EQ(JS_DoubleClass(1.0), 0x3FF00000);
}

TEST_F(ConvertTest, RunnerKindsAreReportedAsMisuse) {
  ErrorCapture capture;
  RValue vec = RValue_MakeUndefined();
  vec.kind = VALUE_VEC3;
  const std::string report = ErrorCapture::ExpectFatal([&] { JS_ToBoolean(&vec); });
  EXPECT_NE(report.find("unhandled type (4) for JS_ToBoolean"), std::string::npos) << report;
}

}  // namespace
