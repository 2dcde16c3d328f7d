#include <algorithm>
#include <string>
#include <vector>

#include "js_fixture.h"

namespace {

using StringTest = ObjectScriptTest;

// Calls `method` on a String object of `text`; the result as text.
std::string On(const char* text, const char* method, std::vector<RValue> args = {}) {
  ZRObjectBase* s = JS_NewStringObject(text);
  JSValue result;
  if (ObjectScriptTest::CallMethod(s, s, method, result.Raw(), int(args.size()), args.data()) != JS_OK) {
    return "<thrown>";
  }
  return ObjectScriptTest::Text(result.Raw());
}

RValue Num(double x) { return RValue_MakeReal(x); }

TEST_F(StringTest, Utf16PositionsAndSurrogates) {
  const char* emoji = "\xF0\x9F\x98\x80";  // U+1F600
  ZRObjectBase* s = JS_NewStringObject(emoji);
  EXPECT_EQ(Number(s, "length"), 2);
  EXPECT_EQ(On(emoji, "charCodeAt", {Num(0)}), "55357");
  EXPECT_EQ(On(emoji, "charCodeAt", {Num(1)}), "56832");
  EXPECT_EQ(On("ab", "charCodeAt", {Num(5)}), "0");
  EXPECT_EQ(On("ab", "charAt", {Num(5)}), "");
  EXPECT_EQ(On("h\xC3\xA9llo", "charAt", {Num(1)}), "\xC3\xA9");
  EXPECT_EQ(Text(s, "1").size(), 3u) << "a lone surrogate is written in its three-byte form";

  ZRObjectBase* constructor = GlobalObject("String");
  JSValue result;
  RValue pair[2] = {Num(0xD83D), Num(0xDE00)};
  ASSERT_EQ(CallMethod(constructor, constructor, "fromCharCode", result.Raw(), 2, pair), JS_OK);
  EXPECT_EQ(Text(result.Raw()), emoji);
  RValue high[1] = {Num(0xD83D)};
  ASSERT_EQ(CallMethod(constructor, constructor, "fromCharCode", result.Raw(), 1, high), JS_OK);
  EXPECT_EQ(Text(result.Raw()), "\xED\xA0\xBD");
}

TEST_F(StringTest, SearchingAndSlicing) {
  JSValue t;
  EXPECT_EQ(On("abcabc", "indexOf", {Str(&t, "c")}), "2");
  EXPECT_EQ(On("abcabc", "indexOf", {Str(&t, "c"), Num(3)}), "5");
  EXPECT_EQ(On("abcabc", "lastIndexOf", {Str(&t, "a")}), "3");
  EXPECT_EQ(On("abc", "lastIndexOf", {Str(&t, "a"), Num(-1)}), "-1");
  EXPECT_EQ(On("abcdef", "slice", {Num(1), Num(-1)}), "bcde");
  EXPECT_EQ(On("abcdef", "slice", {Num(-2)}), "ef");
  EXPECT_EQ(On("abcdef", "substring", {Num(4), Num(1)}), "bcd");
  EXPECT_EQ(On("abc", "localeCompare", {Str(&t, "abd")}), "-1");
  EXPECT_EQ(On("ab", "concat", {Str(&t, "c"), Num(1)}), "abc1");
}

TEST_F(StringTest, CaseAndTrim) {
  EXPECT_EQ(On("\xC3\xA9t\xC3\xA9", "toUpperCase"), "\xC3\x89T\xC3\x89");
  EXPECT_EQ(On("\xC3\x9F", "toUpperCase"), "\xC3\x9F") << "no simple uppercase";
  EXPECT_EQ(On("ABC", "toLowerCase"), "abc");
  EXPECT_EQ(On(" \t x y \n", "trim"), "x y");
  EXPECT_EQ(On("\vx", "trim"), "\vx");
  EXPECT_EQ(On("\xEF\xBB\xBFx", "trim"), "\xEF\xBB\xBFx");
  EXPECT_EQ(On("   ", "trim"), "");
  EXPECT_EQ(Thrown([] { On("a", "toLocaleUpperCase"); }), "unimplemented function");
}

TEST_F(StringTest, ReplaceAndSplitWithTexts) {
  JSValue a;
  JSValue b;
  EXPECT_EQ(On("a-b-c", "replace", {Str(&a, "-"), Str(&b, "+")}), "a+b-c");
  EXPECT_EQ(On("abc", "replace", {Str(&a, "b"), Str(&b, "[$&$1$$]")}), "a[b$1$]c");
  EXPECT_EQ(On("abc", "replace", {Str(&a, "z"), Str(&b, "y")}), "abc");

  auto split = [](const char* text, std::vector<RValue> args) {
    ZRObjectBase* s = JS_NewStringObject(text);
    JSValue result;
    EXPECT_EQ(ObjectScriptTest::CallMethod(s, s, "split", result.Raw(), int(args.size()), args.data()), JS_OK);
    std::vector<std::string> pieces;
    ZRObjectBase* store = JS_Elements(result->obj);
    for (int i = 0; i < store->slotCount; ++i) pieces.push_back(ObjectScriptTest::Text(&store->slots[i]));
    return pieces;
  };
  EXPECT_EQ(split("a,b,,c", {Str(&a, ",")}), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(split("abc", {Str(&a, "")}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(split("\xC3\xA9", {Str(&a, "")}).size(), 2u) << "bytes, not characters";
  EXPECT_TRUE(split("abc", {Str(&a, ","), Num(0)}).empty());
  EXPECT_EQ(split("abc", {RValue_MakeUndefined(), Num(0)}), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(split("a,b,c", {Str(&a, ","), Num(2)}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StringTest, ObjectsAndPrototype) {
  ZRObjectBase* s = JS_NewStringObject("hi");
  JSPropertyIterator it;
  JS_PropertyIterator_Init(&it, s, JS_ENUMERABLE);
  std::vector<std::string> names;
  JSValue name;
  while (JS_PropertyIterator_Next(&it, name.Raw())) names.push_back(RValue_StringText(name.Raw()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Text(s, "1"), "i");
  RValue value = JS_ObjectValue(s);
  EXPECT_EQ(Text(&value), "hi");
  ZRObjectBase* prototype = JS_WellKnown().stringPrototype;
  JSValue result;
  EXPECT_EQ(Thrown([&] { CallMethod(prototype, prototype, "toString", result.Raw(), 0, nullptr); }), "NoMessage");
}

}  // namespace
