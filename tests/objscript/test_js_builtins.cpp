// The Object builtins, the global functions, the kd object and the hooks.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/game_api.h"
#include "core/program.h"
#include "js_fixture.h"
#include "objscript/js_hooks.h"
#include "support/error_capture.h"

namespace {

using BuiltinsTest = ObjectScriptTest;

// Calls `name` of the Object constructor.
RValue CallObject(const char* name, std::vector<RValue> args, JSValue* out) {
  ZRObjectBase* object = ObjectScriptTest::GlobalObject("Object");
  EXPECT_EQ(ObjectScriptTest::CallMethod(object, object, name, out->Raw(), int(args.size()), args.data()), JS_OK)
      << name;
  return *out->Raw();
}

std::vector<std::string> Elements(ZRObjectBase* array) {
  std::vector<std::string> texts;
  ZRObjectBase* store = JS_Elements(array);
  for (int i = 0; i < store->slotCount; ++i) texts.push_back(ObjectScriptTest::Text(&store->slots[i]));
  return texts;
}

TEST_F(BuiltinsTest, OwnPropertyNamesAndKeys) {
  ZRObjectBase* array = JS_NewArray(8);
  RValue one = RValue_MakeReal(1);
  JS_Array_PutElement(array, 0, &one, JS_ALL_ATTRIBUTES);
  JS_Array_PutElement(array, 1, &one, JS_ALL_ATTRIBUTES);
  Put(array, "a", one);
  JSValue names;
  CallObject("keys", {JS_ObjectValue(array)}, &names);
  EXPECT_EQ(Elements(names->obj), (std::vector<std::string>{"a", "0", "1"}));
  EXPECT_EQ(Number(names->obj, "length"), 3);
  CallObject("getOwnPropertyNames", {JS_ObjectValue(array)}, &names);
  std::vector<std::string> all = Elements(names->obj);
  ASSERT_EQ(all.size(), 4u) << "the length accessor is own and not enumerable";
  std::sort(all.begin(), all.begin() + 2);  // named properties come in hash order
  EXPECT_EQ(all, (std::vector<std::string>{"a", "length", "0", "1"}));

  ZRObjectBase* quiet = JS_NewObject();
  RValue hidden = RValue_MakeReal(1);
  hidden.flags = JS_WRITABLE;
  JS_DefineOwnProperty(quiet, JS_Id("hidden"), &hidden, false);
  CallObject("keys", {JS_ObjectValue(quiet)}, &names);
  EXPECT_EQ(Number(names->obj, "length"), 0);
}

TEST_F(BuiltinsTest, CreateFreezeAndDefine) {
  JSValue made;
  CallObject("create", {JS_Null()}, &made);
  EXPECT_EQ(made->obj->prototype, nullptr);

  ZRObjectBase* prototype = JS_NewObject();
  ZRObjectBase* properties = JS_NewObject();
  ZRObjectBase* descriptor = JS_NewObject();
  Put(descriptor, "value", RValue_MakeReal(4));
  Put(descriptor, "enumerable", RValue_MakeBool(true));
  Put(properties, "four", JS_ObjectValue(descriptor));
  CallObject("create", {JS_ObjectValue(prototype), JS_ObjectValue(properties)}, &made);
  ZRObjectBase* o = made->obj;
  EXPECT_EQ(o->prototype, prototype);
  EXPECT_EQ(Number(o, "four"), 4);
  JSValue own;
  JS_GetOwnProperty(prototype, own.Raw(), JS_Id("four"));
  EXPECT_TRUE(JS_IsUnset(own.Raw()));

  Put(o, "open", RValue_MakeReal(1));
  JSValue answer;
  CallObject("freeze", {JS_ObjectValue(o)}, &answer);
  CallObject("isFrozen", {JS_ObjectValue(o)}, &answer);
  EXPECT_EQ(answer->Kind(), VALUE_BOOL);
  EXPECT_EQ(answer->real, 1.0);
  CallObject("isExtensible", {JS_ObjectValue(o)}, &answer);
  EXPECT_EQ(answer->real, 0.0);

  // Redefining a frozen property with another value throws.
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  game::UnitFrame frame("probe", self, other);
  ZRObjectBase* change = JS_NewObject();
  Put(change, "value", RValue_MakeReal(2));
  JSValue name;
  JS_SetText(name.Raw(), "open");
  ZRObjectBase* objectConstructor = GlobalObject("Object");
  RValue defineArgs[3] = {JS_ObjectValue(o), *name.Raw(), JS_ObjectValue(change)};
  RValue offsets[2] = {RValue_MakeReal(1), RValue_MakeReal(-1)};
  JSValue scratch;
  JS_Hook_TryHook(*scratch.Raw(), nullptr, nullptr, 2, offsets);
  EXPECT_EQ(CallMethod(objectConstructor, objectConstructor, "defineProperty", answer.Raw(), 3, defineArgs), JS_THROWN);
  EXPECT_EQ(frame.Catch(nullptr), 1);
  EXPECT_EQ(Text(Script_Exception().value.obj, "message"), "NoMessage");
  EXPECT_EQ(Number(o, "open"), 1);
}

TEST_F(BuiltinsTest, SealedEnumerableAndPrototypeTests) {
  ZRObjectBase* o = JS_NewObject();
  RValue quiet = RValue_MakeReal(1);
  quiet.flags = JS_CONFIGURABLE;
  JS_DefineOwnProperty(o, JS_Id("quiet"), &quiet, false);
  JSValue answer;
  CallObject("preventExtensions", {JS_ObjectValue(o)}, &answer);
  CallObject("isSealed", {JS_ObjectValue(o)}, &answer);
  EXPECT_EQ(answer->real, 1.0) << "non-enumerable configurable properties are ignored";

  ZRObjectBase* p = JS_NewObject();
  Put(p, "u", RValue_MakeUndefined());
  JSValue name;
  JS_SetText(name.Raw(), "u");
  JSValue result;
  ASSERT_EQ(CallMethod(p, p, "propertyIsEnumerable", result.Raw(), 1, name.Raw()), JS_OK);
  EXPECT_EQ(result->Kind(), VALUE_REAL);
  EXPECT_EQ(result->real, 0.0);
  ASSERT_EQ(CallMethod(p, p, "hasOwnProperty", result.Raw(), 1, name.Raw()), JS_OK);
  EXPECT_EQ(result->Kind(), VALUE_BOOL);
  EXPECT_EQ(result->real, 1.0);
  RValue number = RValue_MakeReal(3);
  ASSERT_EQ(CallMethod(p, p, "isPrototypeOf", result.Raw(), 1, &number), JS_OK);
  EXPECT_EQ(result->Kind(), VALUE_REAL);
  EXPECT_EQ(result->real, 0.0);
  ZRObjectBase* child = JS_NewObject();
  child->prototype = p;
  RValue childValue = JS_ObjectValue(child);
  ASSERT_EQ(CallMethod(p, p, "isPrototypeOf", result.Raw(), 1, &childValue), JS_OK);
  EXPECT_EQ(result->real, 1.0);

  ZRObjectBase* objectPrototype = JS_WellKnown().objectPrototype;
  ASSERT_EQ(CallMethod(objectPrototype, objectPrototype, "toString", result.Raw(), 0, nullptr), JS_OK);
  EXPECT_EQ(Text(result.Raw()), "[object [[Object]]]");

  // A property holding undefined counts as absent here.
  JSValue descriptor;
  CallObject("getOwnPropertyDescriptor", {JS_ObjectValue(p), *name.Raw()}, &descriptor);
  EXPECT_TRUE(descriptor->IsUndefined());
  Put(p, "u", RValue_MakeReal(1));
  CallObject("getOwnPropertyDescriptor", {JS_ObjectValue(p), *name.Raw()}, &descriptor);
  EXPECT_EQ(Text(descriptor->obj, "writable"), "true");
}

double CallGlobal(const char* name, std::vector<RValue> args) {
  JSValue result;
  EXPECT_EQ(ObjectScriptTest::CallMethod(ObjectScriptTest::Global(), ObjectScriptTest::Global(), name, result.Raw(),
                                         int(args.size()), args.data()),
            JS_OK);
  return result->real;
}

TEST_F(BuiltinsTest, ParseIntAndParseFloat) {
  const struct {
    const char* text;
    double radix;  // NaN: no radix argument
    double expected;
  } cases[] = {
      {"  -0x1A", NAN, -26},  {"0x1A", 16, 26},   {"0x1A", 10, 0},    {"z", 37, NAN}, {"12", 1, NAN}, {"", NAN, NAN},
      {"4294967297", NAN, 1}, {"\v12", NAN, NAN}, {"12abc", NAN, 12}, {"z", 36, 35},  {"+7", NAN, 7},
  };
  for (const auto& c : cases) {
    JSValue text;
    std::vector<RValue> args{Str(&text, c.text)};
    if (!std::isnan(c.radix)) args.push_back(RValue_MakeReal(c.radix));
    const double got = CallGlobal("parseInt", args);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.text;
    }
  }
  EXPECT_TRUE(std::isnan(CallGlobal("parseInt", {})));
  JSValue big;
  EXPECT_TRUE(std::isnan(CallGlobal("parseFloat", {Str(&big, "1e999")})));
  JSValue small;
  EXPECT_EQ(CallGlobal("parseFloat", {Str(&small, "2.5e-3x")}), 0.0025);
  JSValue spaced;
  EXPECT_EQ(CallGlobal("parseFloat", {Str(&spaced, " \t-4.5")}), -4.5);
  JSValue abc;
  EXPECT_EQ(CallGlobal("isNaN", {Str(&abc, "abc")}), 1.0);
  JSValue twelve;
  EXPECT_EQ(CallGlobal("isFinite", {Str(&twelve, "12")}), 1.0);
  EXPECT_EQ(CallGlobal("isNaN", {}), 1.0);
  EXPECT_EQ(CallGlobal("isFinite", {}), 0.0);
}

TEST_F(BuiltinsTest, GlobalObjectAndKd) {
  JSValue v;
  JS_GetProperty(Global(), v.Raw(), JS_Id("global"));
  EXPECT_EQ(v->obj, Global());
  JS_GetProperty(Global(), v.Raw(), JS_Id("NaN"));
  EXPECT_TRUE(std::isnan(v->real));
  EXPECT_EQ(v->flags, 0u);
  ZRObjectBase* kd = JS_WellKnown().kd;
  ASSERT_NE(kd, nullptr);
  JS_GetProperty(kd, v.Raw(), JS_Id("global"));
  EXPECT_TRUE(JS_IsUnset(v.Raw()));
  EXPECT_EQ(JS_ScopeParent(Global()), kd);
  JS_GetProperty(Global(), v.Raw(), JS_Id("encodeURI"));
  ASSERT_TRUE(JS_IsCallable(v.Raw()));
}

}  // namespace
