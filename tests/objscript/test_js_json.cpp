#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/value.h"
#include "ds/ds.h"
#include "files/json.h"
#include "js_fixture.h"
#include "support/comma_locale.h"
#include "support/python.h"
#include "support/script_value.h"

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
            "JSON.parse - unexpected non-whitespace character at pos " + std::to_string(kJsonDepthLimit) + " of input")
      << "the parser stops at its depth limit: no crash";
}

TEST_F(JsonTest, StringifyKindsAndCycles) {
  EXPECT_EQ(Stringify(RValue_MakeReal(1.5)), "1.500000");
  EXPECT_EQ(Stringify(RValue_MakeUndefined()), "null");
  ZRObjectBase* o = JS_NewObject();
  Put(o, "self", JS_ObjectValue(o));
  EXPECT_EQ(Stringify(JS_ObjectValue(o)), R"({ "self": null })") << "a cycle ends as null";
}

// A Python expression for a text (its bytes, decoded as UTF-8).
std::string PyText(const std::string& text) { return testing_support::PythonBytes(text) + ".decode('utf-8')"; }

// One value through both writers: what Python must read it as, and a text
// each writer's output must hold word for word (the form of its number).
struct WrittenValue {
  const char* what;
  std::function<Value()> make;
  std::string python;
  std::string text;
};

Value Marked(int32_t id, uint32_t mark) {
  RValue v = RValue_MakeReal(id);
  v.kind |= mark;
  return Value(v);
}

std::vector<WrittenValue> ValueTable() {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string escapes = "q\"b\\s/\n\t\x01 \xc3\xa9\xe4\xb8\x96";
  return {
      {"int32", [] { return Value(RValue_MakeInt32(-7)); }, "-7", "-7"},
      {"int64", [] { return Value(RValue_MakeInt64(int64_t(1) << 40)); }, "1099511627776", "1099511627776"},
      {"int64 low end", [] { return Value(RValue_MakeInt64(std::numeric_limits<int64_t>::min())); },
       "-9223372036854775808", "-9223372036854775808"},
      {"real with a fraction", [] { return Value(1.5); }, "1.5", "1.500000"},
      {"negative real", [] { return Value(-1234.0625); }, "-1234.0625", "-1234.062500"},
      {"large real", [] { return Value(1e300); }, "1e300", ""},
      {"small real (six decimals)", [] { return Value(1e-7); }, "0.0", "0.000000"},
      {"negative zero", [] { return Value(-0.0); }, "-0.0", "-0.000000"},
      {"NaN", [] { return Value(std::nan("")); }, "float('nan')", "NaN"},
      {"infinity", [inf] { return Value(inf); }, "float('inf')", "Infinity"},
      {"negative infinity", [inf] { return Value(-inf); }, "float('-inf')", "-Infinity"},
      {"bool", [] { return Value(RValue_MakeBool(true)); }, "True", "true"},
      {"undefined", [] { return Value(); }, "None", "null"},
      {"string with escapes", [escapes] { return Value(escapes.c_str()); }, PyText(escapes), ""},
      {"pointer",
       [] {
         RValue p = RValue_MakeUndefined();
         p.kind = VALUE_PTR;
         p.ptr = &p;
         return Value(p);
       },
       "'0000000000000000'", ""},
      {"runner array",
       [] {
         Value a;
         *RValue_ElementForWrite(a.get(), 0) = RValue_MakeReal(1);
         RValue_CreateString(RValue_ElementForWrite(a.get(), 1), "two");
         return a;
       },
       "[1.0, 'two']", ""},
      {"nested map and list",
       [] {
         const int32_t list = DS_ListCreate();
         const Value one = 1.0, x = "x";
         DS_ListAdd(list, one.get());
         DS_ListAdd(list, x.get());
         const int32_t map = DS_MapCreate();
         const Value a = "a", b = "b", inner = Marked(list, KIND_MARK_LIST),
                     empty = Marked(DS_MapCreate(), KIND_MARK_MAP);
         DS_MapAdd(map, a.get(), inner.get());
         DS_MapAdd(map, b.get(), empty.get());
         return Marked(map, KIND_MARK_MAP);
       },
       "{'a': [1.0, 'x'], 'b': {}}", ""},
      {"object and array of the object-script runtime",
       [] {
         ZRObjectBase* array = JS_NewArray(2);
         const Value two = 2.0;
         JS_Array_SetElement(JS_Elements(array), 1, two.get());  // element 0 is a hole
         ZRObjectBase* object = JS_NewObject();
         ObjectScriptTest::Put(object, "half", RValue_MakeReal(0.5));
         ObjectScriptTest::Put(object, "list", JS_ObjectValue(array));
         return Value(JS_ObjectValue(object));
       },
       "{'half': 0.5, 'list': [None, 2.0]}", "0.500000"},
  };
}

// Writes every value of the table as the "v" member of a map through
// json_encode's writer, and through JSON.stringify both alone and as that
// map's member, and has Python read each back.
void ExpectBothWritersAgreeWithPython() {
  std::string rows;
  for (const WrittenValue& row : ValueTable()) {
    SCOPED_TRACE(row.what);
    const int32_t map = DS_MapCreate();
    const Value key = "v", value = row.make();
    DS_MapAdd(map, key.get(), value.get());
    std::string encoded;
    ASSERT_TRUE(JSON_EncodeMapToText(map, &encoded));
    const std::string member = Stringify(*Marked(map, KIND_MARK_MAP).get());
    const std::string alone = Stringify(*value.get());
    if (!row.text.empty()) {
      for (const std::string& text : {encoded, member, alone})
        EXPECT_NE(text.find(row.text), std::string::npos) << text;
    }
    rows += "  (" + PyText(row.what) + ", " + PyText(encoded) + ", " + PyText(member) + ", " + PyText(alone) + ", " +
            row.python + "),\n";
  }
  const std::string out = testing_support::RunPythonProgram(
      "import json\n"
      "rows = [\n" +
      rows +
      "]\n"
      "for what, encoded, member, alone, expected in rows:\n"
      "  want = json.dumps(expected, sort_keys=True)\n"
      "  for writer, text, key in (('json_encode', encoded, 'v'), ('JSON.stringify', member, 'v'),\n"
      "                            ('JSON.stringify alone', alone, None)):\n"
      "    try:\n"
      "      read = json.loads(text)\n"
      "      got = json.dumps(read[key] if key else read, sort_keys=True)\n"
      "    except Exception as e:\n"
      "      got = 'unreadable: %s' % e\n"
      "    if got != want: print('%s by %s: %r reads as %s, not %s' % (what, writer, text, got, want))\n"
      "print('checked', len(rows))\n");
  EXPECT_EQ(out, "checked " + std::to_string(ValueTable().size()) + "\n");
  DS_DestroyAll();
}

TEST_F(JsonTest, StringifyAndJsonEncodeWriteEveryValueAsPythonReadsIt) { ExpectBothWritersAgreeWithPython(); }

TEST_F(JsonTest, ACommaDecimalLocaleChangesNoNumberWritten) {
  testing_support::CommaDecimalLocale comma;
  ASSERT_TRUE(comma.ok()) << "the de_DE.UTF-8 locale could not be made (localedef, Debian's locales)";
  ExpectBothWritersAgreeWithPython();
  // Reading is the locale's neither.
  JSValue parsed;
  ASSERT_EQ(Parse("[1.5, -0.25e1]", &parsed), JS_OK);
  EXPECT_EQ(Stringify(*parsed.Raw()), "[ 1.500000, -2.500000 ]");
  const int32_t map = JSON_DecodeTextToMap(R"({"v": 1.5})", -1);
  std::string encoded;
  ASSERT_TRUE(JSON_EncodeMapToText(map, &encoded));
  EXPECT_EQ(encoded, R"({"v":1.500000})");
  DS_DestroyAll();
}

}  // namespace
