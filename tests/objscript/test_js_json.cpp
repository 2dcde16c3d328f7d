#include <string>
#include <vector>

#include "js_fixture.h"

namespace {

using JsonTest = ObjectScriptTest;

int32_t Parse(const char* text, JSValue* out) {
  ZRObjectBase* json = ObjectScriptTest::GlobalObject("JSON");
  JSValue t;
  JS_SetText(t.Raw(), text);
  return ObjectScriptTest::CallMethod(json, json, "parse", out->Raw(), 1, t.Raw());
}

std::string Stringify(const RValue& v) {
  ZRObjectBase* json = ObjectScriptTest::GlobalObject("JSON");
  JSValue out;
  RValue arg = v;
  ObjectScriptTest::CallMethod(json, json, "stringify", out.Raw(), 1, &arg);
  return ObjectScriptTest::Text(out.Raw());
}

TEST_F(JsonTest, ParseKindsAndNesting) {
  JSValue v;
  ASSERT_EQ(Parse("1", &v), JS_OK);
  EXPECT_EQ(v->real, 1);
  ASSERT_EQ(Parse("true", &v), JS_OK);
  EXPECT_EQ(v->Kind(), VALUE_REAL);
  EXPECT_EQ(v->real, 1);
  ASSERT_EQ(Parse("null", &v), JS_OK);
  EXPECT_TRUE(v->IsUndefined());
  ASSERT_EQ(Parse("[1,2]", &v), JS_OK);
  EXPECT_EQ(Number(v->obj, "length"), 2);
  ASSERT_EQ(Parse(R"({"a": {"b": [1, {"c": "x"}]}})", &v), JS_OK);
  JSValue a;
  JS_GetProperty(v->obj, a.Raw(), JS_Id("a"));
  EXPECT_EQ(a->flags, JS_ALL_ATTRIBUTES);
  EXPECT_EQ(Stringify(*v.Raw()), R"({ "a": { "b": [ 1.000000, { "c": "x" } ] } })");
}

TEST_F(JsonTest, BadTextsThrowTheirSyntaxErrors) {
  JSValue v;
  EXPECT_EQ(Thrown([&] { Parse("[1,2", &v); }), "JSON.parse - error parsing input data");
  EXPECT_EQ(Thrown([&] { Parse("[1]x", &v); }), "JSON.parse - unexpected non-whitespace character at pos 3 of input");
  std::string deep(100000, '[');
  EXPECT_EQ(Thrown([&] { Parse(deep.c_str(), &v); }),
            "JSON.parse - unexpected non-whitespace character at pos 32 of input")
      << "the parser stops at its depth limit: no crash";
}

TEST_F(JsonTest, StringifyKindsAndCycles) {
  EXPECT_EQ(Stringify(RValue_MakeReal(1.5)), "1.500000");
  EXPECT_EQ(Stringify(RValue_MakeUndefined()), "null");
  ZRObjectBase* o = JS_NewObject();
  Put(o, "self", JS_ObjectValue(o));
  EXPECT_EQ(Stringify(JS_ObjectValue(o)), R"({ "self": null })") << "a cycle ends as null";
}

}  // namespace
