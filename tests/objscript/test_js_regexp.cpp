#include <string>
#include <vector>

#include "js_fixture.h"

namespace {

using RegExpTest = ObjectScriptTest;

ZRObjectBase* MakeRegExp(const char* pattern, const char* flags) {
  JSValue p;
  JSValue f;
  JS_SetText(p.Raw(), pattern);
  if (flags != nullptr) JS_SetText(f.Raw(), flags);
  RValue args[2] = {*p.Raw(), *f.Raw()};
  JSValue rx;
  JS_NewRegExp(rx.Raw(), 2, args);
  return JS_IsObject(rx.Raw()) && !JS_Unwinding() ? rx->obj : nullptr;
}

std::string Exec(ZRObjectBase* rx, const char* subject, JSValue* result) {
  JSValue s;
  JS_SetText(s.Raw(), subject);
  ObjectScriptTest::CallMethod(rx, rx, "exec", result->Raw(), 1, s.Raw());
  return ObjectScriptTest::Text(result->Raw());
}

TEST_F(RegExpTest, ExecMovesLastIndexByBytes) {
  ZRObjectBase* plain = MakeRegExp("b", nullptr);
  JSValue result;
  EXPECT_EQ(Exec(plain, "abab", &result), "b");
  EXPECT_EQ(Number(plain, "lastIndex"), 2) << "a non-global exec still moves lastIndex";
  EXPECT_EQ(Number(result->obj, "index"), 1);
  Exec(plain, "abab", &result);
  EXPECT_EQ(Number(result->obj, "index"), 1) << "and the next one still searches from 0";

  ZRObjectBase* global = MakeRegExp("(a)b", "g");
  EXPECT_EQ(Exec(global, "abab", &result), "ab,a");
  EXPECT_EQ(Number(global, "lastIndex"), 2);
  Exec(global, "abab", &result);
  EXPECT_EQ(Number(result->obj, "index"), 2);
  EXPECT_EQ(Exec(global, "abab", &result), "null");
  EXPECT_EQ(Number(global, "lastIndex"), 0);

  ZRObjectBase* after = MakeRegExp("x", nullptr);
  Exec(after, "\xC3\xA9x", &result);
  EXPECT_EQ(Number(result->obj, "index"), 2);
}

TEST_F(RegExpTest, FlagsAndBadPatterns) {
  EXPECT_EQ(Thrown([] { MakeRegExp("a", "gg"); }), "malformed flags in RegExp");
  EXPECT_EQ(Thrown([] { MakeRegExp("a", "x"); }), "malformed flags in RegExp");
  EXPECT_NE(Thrown([] { MakeRegExp("(", nullptr); }), "<nothing thrown>");
  ZRObjectBase* rx = MakeRegExp("a+", "gim");
  JSValue text;
  ASSERT_EQ(CallMethod(rx, rx, "toString", text.Raw(), 0, nullptr), JS_OK);
  EXPECT_EQ(Text(text.Raw()), "/a+/gim");
  RValue copyArgs[1] = {JS_ObjectValue(rx)};
  JSValue copy;
  JS_NewRegExp(copy.Raw(), 1, copyArgs);
  ASSERT_EQ(CallMethod(copy->obj, copy->obj, "toString", text.Raw(), 0, nullptr), JS_OK);
  EXPECT_EQ(Text(text.Raw()), "/a+/gim");
  JSValue flags;
  JS_SetText(flags.Raw(), "g");
  RValue withFlags[2] = {JS_ObjectValue(rx), *flags.Raw()};
  EXPECT_EQ(Thrown([&] { JS_NewRegExp(copy.Raw(), 2, withFlags); }), "flags is not undefined at RegExp construction");
}

std::string OnString(const char* text, const char* method, std::vector<RValue> args) {
  ZRObjectBase* s = JS_NewStringObject(text);
  JSValue result;
  ObjectScriptTest::CallMethod(s, s, method, result.Raw(), int(args.size()), args.data());
  return ObjectScriptTest::Text(result.Raw());
}

TEST_F(RegExpTest, StringMethodsWithPatterns) {
  JSValue r;
  EXPECT_EQ(OnString("a1b22c", "replace", {JS_ObjectValue(MakeRegExp("(\\d+)", "g")), Str(&r, "<$1>")}), "a<1>b<22>c");
  EXPECT_EQ(OnString("a1b22c", "replace", {JS_ObjectValue(MakeRegExp("\\d", nullptr)), Str(&r, "#")}), "a#b22c");
  EXPECT_EQ(OnString("a1b22c", "match", {JS_ObjectValue(MakeRegExp("\\d+", "g"))}), "1,22");
  EXPECT_EQ(OnString("xyz", "match", {JS_ObjectValue(MakeRegExp("q", "g"))}), "null");
  EXPECT_EQ(OnString("a1b22c", "search", {Str(&r, "b")}), "2");
  EXPECT_EQ(OnString("a, b,c", "split", {JS_ObjectValue(MakeRegExp(",\\s*", nullptr))}), "a,b,c");

  std::string many;
  for (int i = 0; i < 150; ++i) many += "a";
  const std::string replaced = OnString(many.c_str(), "replace", {JS_ObjectValue(MakeRegExp("a", "g")), Str(&r, "b")});
  EXPECT_EQ(replaced, std::string(100, 'b') + std::string(50, 'a')) << "the first 100 matches only";
}

}  // namespace
