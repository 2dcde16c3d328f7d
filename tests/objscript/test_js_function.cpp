#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/game_api.h"
#include "core/program.h"
#include "js_fixture.h"
#include "objscript/js_hooks.h"
#include "support/error_capture.h"

namespace {

using FunctionTest = ObjectScriptTest;

ZRObjectBase* g_seenThis = nullptr;
std::vector<double> g_seenArgs;

// Records its this and arguments; answers the argument count.
void Recorder(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  g_seenThis = JS_Self(self);
  g_seenArgs.clear();
  for (int i = 0; i < argc; ++i) g_seenArgs.push_back(args[i].Kind() == VALUE_REAL ? args[i].real : -1);
  ResultReal(result, argc);
}

TEST_F(FunctionTest, CallAndApplyChooseThisAndArguments) {
  JSFunction* f = JS_NewBuiltinFunction(Recorder, 2, false);
  ZRObjectBase* target = JS_NewObject();
  RValue callArgs[3] = {JS_ObjectValue(target), RValue_MakeReal(4), RValue_MakeReal(5)};
  JSValue result;
  JS_Function_call(*result.Raw(), JS_AsInstance(f), nullptr, 3, callArgs);
  EXPECT_EQ(g_seenThis, target);
  EXPECT_EQ(g_seenArgs, (std::vector<double>{4, 5}));

  JS_Function_call(*result.Raw(), JS_AsInstance(f), nullptr, 0, nullptr);
  EXPECT_EQ(g_seenThis, Global()) << "no this argument: the global object";
  EXPECT_TRUE(g_seenArgs.empty());

  ZRObjectBase* list = JS_NewObject();
  Put(list, "length", RValue_MakeReal(2));
  Put(list, "0", RValue_MakeReal(7));
  Put(list, "1", RValue_MakeReal(8));
  Put(list, "2", RValue_MakeReal(9));
  RValue applyArgs[2] = {RValue_MakeReal(3), JS_ObjectValue(list)};
  JS_Function_apply(*result.Raw(), JS_AsInstance(f), nullptr, 2, applyArgs);
  EXPECT_EQ(g_seenArgs, (std::vector<double>{7, 8}));
  EXPECT_STREQ(JS_ClassName(g_seenThis), "Number") << "a primitive this becomes its object";

  RValue nullArgs[2] = {RValue_MakeUndefined(), JS_Null()};
  JS_Function_apply(*result.Raw(), JS_AsInstance(f), nullptr, 2, nullArgs);
  EXPECT_TRUE(g_seenArgs.empty());

  RValue badArgs[2] = {RValue_MakeUndefined(), RValue_MakeReal(1)};
  EXPECT_EQ(Thrown([&] { JS_Function_apply(*result.Raw(), JS_AsInstance(f), nullptr, 2, badArgs); }),
            "Second argument to Function.prototype.apply is not an object");
  EXPECT_EQ(Thrown([&] { JS_Function_call(*result.Raw(), JS_AsInstance(target), nullptr, 0, nullptr); }),
            "Using Function.prototype.call on a non-callable object");
}

TEST_F(FunctionTest, BoundThisReplacesTheCallersThis) {
  JSFunction* f = JS_NewBuiltinFunction(Recorder, 0, false);
  ZRObjectBase* bound = JS_NewObject();
  f->BoundThis() = JS_ObjectValue(bound);
  JSValue result;
  JS_Call(Global(), result.Raw(), f, 0, nullptr);
  EXPECT_EQ(g_seenThis, bound);
}

TEST_F(FunctionTest, NewAndInstanceOf) {
  ZRObjectBase* objectConstructor = GlobalObject("Object");
  ASSERT_NE(objectConstructor, nullptr);
  RValue args[1] = {JS_ObjectValue(objectConstructor)};
  JSValue made;
  JS_Hook_New(*made.Raw(), nullptr, nullptr, 1, args);
  ASSERT_TRUE(JS_IsObject(made.Raw()));
  EXPECT_EQ(made->obj->prototype, JS_WellKnown().objectPrototype);

  RValue test[2] = {JS_ObjectValue(objectConstructor), *made.Raw()};
  JSValue answer;
  JS_Hook_InstanceOf(*answer.Raw(), nullptr, nullptr, 2, test);
  EXPECT_EQ(answer->Kind(), VALUE_BOOL);
  EXPECT_EQ(answer->real, 1.0);
  RValue primitive[2] = {JS_ObjectValue(objectConstructor), RValue_MakeReal(3)};
  JS_Hook_InstanceOf(*answer.Raw(), nullptr, nullptr, 2, primitive);
  EXPECT_EQ(answer->real, 0.0);

  JSFunction* plain = JS_NewBuiltinFunction(Recorder, 0, false);
  RValue noPrototype[2] = {JS_ObjectValue(plain), *made.Raw()};
  EXPECT_EQ(Thrown([&] { JS_Hook_InstanceOf(*answer.Raw(), nullptr, nullptr, 2, noPrototype); }),
            "Left-hand side of instanceof is not an object");
  RValue notConstructible[1] = {JS_ObjectValue(plain)};
  EXPECT_EQ(Thrown([&] { JS_Hook_New(*made.Raw(), nullptr, nullptr, 1, notConstructible); }),
            "Trying to construct something that does not have a constructor");
  RValue notFunction[1] = {JS_ObjectValue(JS_NewObject())};
  EXPECT_EQ(Thrown([&] { JS_Hook_New(*made.Raw(), nullptr, nullptr, 1, notFunction); }),
            "Trying to construct something that isn't a function");
  RValue unset[1] = {JS_Unset()};
  EXPECT_EQ(Thrown([&] { JS_Hook_New(*made.Raw(), nullptr, nullptr, 1, unset); }),
            "Trying to find a constructor which does not exist");
  RValue number[1] = {RValue_MakeReal(2)};
  EXPECT_EQ(Thrown([&] { JS_Hook_New(*made.Raw(), nullptr, nullptr, 1, number); }),
            "Trying to construct something which isn't an object");
}

TEST_F(FunctionTest, ArgumentsObject) {
  JSFunction* f = JS_NewBuiltinFunction(Recorder, 3, false);
  RValue values[1] = {RValue_MakeReal(6)};
  JSValue arguments;
  JS_MakeArguments(arguments.Raw(), f, 1, values, false);
  ZRObjectBase* a = arguments->obj;
  EXPECT_STREQ(JS_ClassName(a), "Arguments");
  EXPECT_EQ(Number(a, "length"), 1);
  EXPECT_EQ(JS_Elements(a)->slotCount, 3);
  EXPECT_EQ(Number(a, "0"), 6);
  JSValue callee;
  JS_GetProperty(a, callee.Raw(), JS_Id("callee"));
  EXPECT_EQ(callee->obj, f);
  Put(a, "0", RValue_MakeReal(8));
  EXPECT_EQ(Number(a, "0"), 8);
}

TEST_F(FunctionTest, FunctionToString) {
  JSFunction* f = JS_NewBuiltinFunction(Recorder, 0, false);
  JSValue text;
  JS_Function_toString(*text.Raw(), JS_AsInstance(f), nullptr, 0, nullptr);
  EXPECT_EQ(Text(text.Raw()).rfind("function ", 0), 0u);
  EXPECT_EQ(Thrown([&] { JS_Function_toString(*text.Raw(), JS_AsInstance(JS_NewObject()), nullptr, 0, nullptr); }),
            "NoMessage");
}

}  // namespace

namespace {

using BindTest = ObjectScriptTest;

JSFunction* Bind(JSFunction* target, std::vector<RValue> args) {
  JSValue bound;
  JS_Function_bind(*bound.Raw(), JS_AsInstance(target), nullptr, int(args.size()), args.data());
  return JS_AsFunction(bound.Raw());
}

TEST_F(BindTest, PartialArgumentsThisAndLength) {
  JSFunction* f = JS_NewBuiltinFunction(Recorder, 2, false);
  ZRObjectBase* target = JS_NewObject();
  JSFunction* one = Bind(f, {JS_ObjectValue(target), RValue_MakeReal(1)});
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Number(one, "length"), 1);
  RValue more[2] = {RValue_MakeReal(2), RValue_MakeReal(3)};
  JSValue result;
  EXPECT_EQ(JS_Call(Global(), result.Raw(), one, 2, more), JS_OK);
  EXPECT_EQ(g_seenThis, target);
  EXPECT_EQ(g_seenArgs, (std::vector<double>{1, 2, 3})) << "bound arguments come first";

  JSFunction* many = Bind(f, {RValue_MakeUndefined(), RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(3)});
  EXPECT_EQ(Number(many, "length"), 0);
  JS_Call(nullptr, result.Raw(), many, 0, nullptr);
  EXPECT_EQ(g_seenThis, Global()) << "bind(undefined) binds the global object";

  JSFunction* five = Bind(f, {RValue_MakeReal(5)});
  JS_Call(nullptr, result.Raw(), five, 0, nullptr);
  EXPECT_STREQ(JS_ClassName(g_seenThis), "Number");

  EXPECT_EQ(Thrown([&] { Get(one, "caller", &result); }), "NoMessage");
  EXPECT_EQ(Thrown([&] {
              JSValue bound;
              JS_Function_bind(*bound.Raw(), JS_AsInstance(JS_NewObject()), nullptr, 0, nullptr);
            }),
            "Using Function.prototype.bind on a non-callable object");
}

}  // namespace
