#include <cmath>
#include <string>
#include <vector>

#include "js_fixture.h"

namespace {

using DateTest = ObjectScriptTest;

double TimeOf(std::vector<RValue> args) {
  ZRObjectBase* date = ObjectScriptTest::GlobalObject("Date");
  std::vector<RValue> all{JS_ObjectValue(date)};
  all.insert(all.end(), args.begin(), args.end());
  JSValue made;
  JS_Hook_New(*made.Raw(), nullptr, nullptr, int(all.size()), all.data());
  return ObjectScriptTest::Number(made->obj, "[[PrimitiveValue]]");
}

double Static(const char* name, std::vector<RValue> args) {
  ZRObjectBase* date = ObjectScriptTest::GlobalObject("Date");
  JSValue result;
  EXPECT_EQ(ObjectScriptTest::CallMethod(date, date, name, result.Raw(), int(args.size()), args.data()), JS_OK);
  return result->real;
}

std::string Iso(double t) {
  ZRObjectBase* date = ObjectScriptTest::GlobalObject("Date");
  RValue args[2] = {JS_ObjectValue(date), RValue_MakeReal(t)};
  JSValue made;
  JS_Hook_New(*made.Raw(), nullptr, nullptr, 2, args);
  JSValue text;
  ObjectScriptTest::CallMethod(made->obj, made->obj, "toISOString", text.Raw(), 0, nullptr);
  return ObjectScriptTest::Text(text.Raw());
}

RValue R(double x) { return RValue_MakeReal(x); }

TEST_F(DateTest, FieldsAndUtc) {
  EXPECT_EQ(TimeOf({R(2020), R(1), R(29)}), 1582934400000.0);
  EXPECT_EQ(TimeOf({R(2020), R(2), R(1)}), 1583020800000.0);
  EXPECT_EQ(Iso(TimeOf({R(99), R(0)})), "1999-01-01T00:00:00.000Z");
  EXPECT_EQ(Iso(TimeOf({R(100), R(0)})), "0100-01-01T00:00:00.000Z");
  EXPECT_EQ(Iso(Static("UTC", {R(2020), R(12), R(1)})), "2021-01-01T00:00:00.000Z");
  EXPECT_EQ(Iso(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(Iso(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_TRUE(std::isnan(TimeOf({R(1e20), R(0)}))) << "out of range";
  EXPECT_EQ(std::fmod(Static("now", {}), 1000), 0);
  EXPECT_EQ(std::fmod(TimeOf({}), 1000), 0);
}

TEST_F(DateTest, ParseOfTheFixedForm) {
  JSValue t;
  EXPECT_EQ(Static("parse", {Str(&t, "2020-01-02T03:04:05.006Z")}), 1577934245006.0);
  EXPECT_EQ(Static("parse", {Str(&t, "2020-01-02T03:04:05.006+01:00")}), 1577934245006.0 - 3600000);
  EXPECT_EQ(Static("parse", {Str(&t, "2020")}), 1577836800000.0);
  EXPECT_EQ(Static("parse", {Str(&t, "abc")}), 0);
  EXPECT_EQ(Thrown([] {
              ZRObjectBase* date = GlobalObject("Date");
              JSValue result;
              CallMethod(date, date, "call", result.Raw(), 0, nullptr);
            }),
            "unimplemented function");
  ZRObjectBase* prototype = JS_WellKnown().datePrototype;
  EXPECT_EQ(Thrown([&] {
              JSValue text;
              CallMethod(prototype, prototype, "toISOString", text.Raw(), 0, nullptr);
            }),
            "NoMessage")
      << "no time value";
}

}  // namespace
