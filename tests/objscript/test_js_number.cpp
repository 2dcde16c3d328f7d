// Number, Boolean and Math; the error prototypes; == and <.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "js_fixture.h"

namespace {

using NumberTest = ObjectScriptTest;


// Calls `method` on a Number object of `x`; the result as text.
std::string OnNumber(double x, const char* method, std::vector<RValue> args = {}) {
  RValue number = RValue_MakeReal(x);
  JSValue object;
  F_JS_ToObject(object.Raw(), &number);
  JSValue result;
  const int32_t code =
      ObjectScriptTest::CallMethod(object->obj, object->obj, method, result.Raw(), int(args.size()), args.data());
  return code == JS_OK ? ObjectScriptTest::Text(result.Raw()) : "<thrown>";
}

std::string ThrownOnNumber(double x, const char* method, std::vector<RValue> args) {
  return ObjectScriptTest::Thrown([&] { OnNumber(x, method, args); });
}

double MathCall(const char* name, std::vector<double> values) {
  ZRObjectBase* math = ObjectScriptTest::GlobalObject("Math");
  std::vector<RValue> args;
  for (double v : values) args.push_back(RValue_MakeReal(v));
  JSValue result;
  EXPECT_EQ(ObjectScriptTest::CallMethod(math, math, name, result.Raw(), int(args.size()), args.data()), JS_OK);
  return result->real;
}

TEST_F(NumberTest, RadixTexts) {
  EXPECT_EQ(OnNumber(255, "toString", {RValue_MakeReal(16)}), "ff");
  EXPECT_EQ(OnNumber(-255.5, "toString", {RValue_MakeReal(2)}), "-11111111.1");
  EXPECT_EQ(OnNumber(kNaN, "toString", {RValue_MakeReal(2)}), "NaN");
  EXPECT_EQ(OnNumber(0.25, "toString", {RValue_MakeReal(10)}), "0.25");
  EXPECT_EQ(OnNumber(1.0 / 3.0, "toString", {RValue_MakeReal(3)}).substr(0, 4), "0.1");
  EXPECT_EQ(ThrownOnNumber(1, "toString", {RValue_MakeReal(1)}),
            "Number.prototype.toString radix must be between 2 and 36 inclusive.");
}

TEST_F(NumberTest, FixedExponentialAndPrecision) {
  EXPECT_EQ(OnNumber(2.5, "toFixed", {RValue_MakeReal(0)}), "2");
  EXPECT_EQ(OnNumber(1.005, "toFixed", {RValue_MakeReal(2)}), "1.00") << "printf's text of the double";
  EXPECT_EQ(OnNumber(1e21, "toFixed", {RValue_MakeReal(2)}), "1e+21");
  EXPECT_EQ(ThrownOnNumber(1, "toFixed", {RValue_MakeReal(21)}),
            "Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
  EXPECT_EQ(OnNumber(12345, "toExponential"), "1.23450e+004");
  EXPECT_EQ(OnNumber(1000, "toExponential", {RValue_MakeReal(2)}), "1.00e+003");
  EXPECT_EQ(OnNumber(-HUGE_VAL, "toExponential"), "-Infinity");
  EXPECT_EQ(OnNumber(5, "toPrecision", {RValue_MakeReal(3)}), "5.00");
  EXPECT_EQ(OnNumber(123456, "toPrecision", {RValue_MakeReal(2)}), "1.2e+005");
  EXPECT_EQ(OnNumber(0.000123, "toPrecision", {RValue_MakeReal(2)}), "0.00012");
  EXPECT_EQ(ThrownOnNumber(1, "toPrecision", {RValue_MakeReal(0)}),
            "Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
}

TEST_F(NumberTest, BooleanPrototypeAndWrappers) {
  ZRObjectBase* prototype = JS_WellKnown().booleanPrototype;
  JSValue result;
  ASSERT_EQ(CallMethod(prototype, prototype, "valueOf", result.Raw(), 0, nullptr), JS_OK);
  EXPECT_EQ(result->Kind(), VALUE_BOOL);
  EXPECT_EQ(result->real, 0.0);
  ASSERT_EQ(CallMethod(prototype, prototype, "toString", result.Raw(), 0, nullptr), JS_OK);
  EXPECT_EQ(Text(result.Raw()), "false");
  RValue yes = RValue_MakeBool(true);
  JSValue object;
  ASSERT_EQ(F_JS_ToObject(object.Raw(), &yes), JS_OK);
  EXPECT_STREQ(JS_ClassName(object->obj), "Boolean");
  EXPECT_EQ(Text(object.Raw()), "true");
  EXPECT_EQ(Thrown([&] { CallMethod(JS_NewObject(), prototype, "toString", result.Raw(), 0, nullptr); }),
            "Boolean.toString : object is not a Boolean");
  RValue seven = RValue_MakeReal(7);
  ASSERT_EQ(F_JS_ToObject(object.Raw(), &seven), JS_OK);
  JSValue number;
  ASSERT_EQ(F_JS_ToNumber(number.Raw(), object.Raw()), JS_OK);
  EXPECT_EQ(number->real, 7) << "valueOf of the Number prototype unwraps it";
}

TEST_F(NumberTest, MathFunctions) {
  EXPECT_EQ(MathCall("round", {2.5}), 2);
  EXPECT_EQ(MathCall("round", {3.5}), 4);
  EXPECT_EQ(MathCall("round", {-2.5}), -2);
  EXPECT_EQ(MathCall("round", {kNaN}), -2147483648.0);
  EXPECT_TRUE(std::isnan(MathCall("max", {1, kNaN})));
  EXPECT_EQ(MathCall("min", {}), HUGE_VAL);
  EXPECT_EQ(MathCall("max", {}), -HUGE_VAL);
  EXPECT_EQ(MathCall("max", {1, 5, 3}), 5);
  EXPECT_EQ(MathCall("pow", {kNaN, 0}), 1);
  EXPECT_TRUE(std::isnan(MathCall("pow", {-8, 1.0 / 3.0})));
  EXPECT_EQ(MathCall("pow", {-0.0, -3}), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(MathCall("pow", {1, HUGE_VAL})));
  EXPECT_TRUE(std::isnan(MathCall("abs", {})));
  EXPECT_EQ(MathCall("abs", {-3}), 3);
  EXPECT_TRUE(std::isnan(MathCall("atan2", {1})));
  for (int i = 0; i < 200; ++i) {
    const double r = MathCall("random", {});
    ASSERT_TRUE(r >= 0 && r < 1) << r;
  }
  EXPECT_EQ(Number(GlobalObject("Math"), "PI"), 3.141592653589793);
}

TEST_F(NumberTest, ErrorPrototypesAndTheirText) {
  ZRObjectBase* typeError = JS_WellKnown().typeErrorPrototype;
  EXPECT_EQ(typeError->prototype, JS_WellKnown().errorPrototype);
  EXPECT_EQ(JS_WellKnown().errorPrototype->prototype, JS_WellKnown().objectPrototype);
  const struct {
    const char* name;
    const char* message;
    const char* text;
  } cases[] = {{"", "x", "x"}, {"E", "", "E"}, {"E", "x", "E: x"}};
  for (const auto& c : cases) {
    JSValue message;
    RValue args[1] = {Str(&message, c.message)};
    JSValue error;
    JS_MakeError(c.name, JS_WellKnown().errorPrototype, *error.Raw(), 1, args);
    EXPECT_EQ(Text(error.Raw()), c.text);
  }
  JSValue result;
  ZRObjectBase* range = JS_WellKnown().rangeErrorPrototype;
  EXPECT_EQ(Thrown([&] { CallMethod(range, range, "toString", result.Raw(), 0, nullptr); }), "NoMessage");
}

std::string Equals(const RValue& x, const RValue& y) {
  JSValue out;
  if (JS_AbstractEquals(out.Raw(), &x, &y) != JS_OK) return "<failed>";
  return out->real != 0.0 ? "true" : "false";
}

std::string Less(const RValue& x, const RValue& y) {
  JSValue out;
  if (JS_AbstractRelational(out.Raw(), &x, &y, true) != JS_OK) return "<failed>";
  return out->IsUndefined() ? "undefined" : out->real != 0.0 ? "true" : "false";
}

TEST_F(NumberTest, EqualityAndRelationalTables) {
  JSValue one;
  JSValue a;
  JSValue b;
  JSValue ab;
  const RValue s1 = Str(&one, "1");
  const RValue sa = Str(&a, "a");
  const RValue sb = Str(&b, "b");
  const RValue sab = Str(&ab, "ab");
  const RValue n1 = RValue_MakeReal(1);
  const RValue nan = RValue_MakeReal(kNaN);
  EXPECT_EQ(Equals(n1, s1), "true");
  EXPECT_EQ(Equals(s1, n1), "true");
  EXPECT_EQ(Equals(JS_Null(), RValue_MakeUndefined()), "true");
  EXPECT_EQ(Equals(JS_Null(), RValue_MakeReal(0)), "false");
  EXPECT_EQ(Equals(RValue_MakeBool(true), n1), "true");
  EXPECT_EQ(Equals(nan, nan), "false");
  EXPECT_EQ(Equals(RValue_MakeInt32(4), RValue_MakeInt32(4)), "false");
  RValue seven = RValue_MakeReal(7);
  JSValue wrapped;
  F_JS_ToObject(wrapped.Raw(), &seven);
  EXPECT_EQ(Equals(*wrapped.Raw(), RValue_MakeReal(7)), "true");

  EXPECT_EQ(Less(sa, sb), "true");
  EXPECT_EQ(Less(sab, sa), "false");
  EXPECT_EQ(Less(sa, sab), "true");
  EXPECT_EQ(Less(n1, nan), "undefined");
  EXPECT_EQ(Less(n1, s1), "false");
  JSValue small;
  JSValue big;
  EXPECT_EQ(Less(Str(&small, "\xEF\xBD\xA1"), Str(&big, "\xF0\x90\x80\x80")), "true") << "code point order";
  EXPECT_EQ(Less(RValue_MakeReal(-HUGE_VAL), RValue_MakeReal(-1e308)), "true");
}

}  // namespace
