// Throws travel through units that stand in for compiled object code: each
// opens a unit frame, calls on, and after the call asks where to go.
#include <string>
#include <vector>

#include "core/game_api.h"
#include "core/program.h"
#include "js_fixture.h"
#include "objscript/js_hooks.h"
#include "support/error_capture.h"

namespace {

using ExceptionTest = ObjectScriptTest;

std::vector<std::string> g_trail;
JSFunction* g_inner = nullptr;
JSFunction* g_middle = nullptr;

void Hook(void (*hook)(RValue&, CInstance*, CInstance*, int, RValue*), int argc = 0, RValue* args = nullptr) {
  JSValue result;
  hook(*result.Raw(), nullptr, nullptr, argc, args);
}

// inner(): throws the text "boom".
void Inner(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  game::UnitFrame frame("inner", self, other);
  JSValue boom;
  JS_SetText(boom.Raw(), "boom");
  JS_Hook_Throw(result, self, other, 1, boom.Raw());
  if (game::UnitFrame::Throwing()) return;
  g_trail.push_back("inner went on");
}

// middle(): try { inner() } finally { trail "finally" } then trail "after".
void Middle(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  game::UnitFrame frame("middle", self, other);
  RValue offsets[2] = {RValue_MakeReal(-1), RValue_MakeReal(20)};
  Hook(JS_Hook_TryHook, 2, offsets);
  JS_Call(JS_Self(self), &result, g_inner, 0, nullptr);
  if (game::UnitFrame::Throwing()) {
    if (frame.Catch(nullptr) != 20) return;
    Hook(JS_Hook_TryUnhook);
    g_trail.push_back("finally");
    JSValue rethrown;
    JS_Hook_FinishFinally(*rethrown.Raw(), self, other, 0, nullptr);
    if (game::UnitFrame::Throwing()) return;
  }
  g_trail.push_back("middle went on");
}

// outer(): try { middle() } catch (e) { result = e }.
void Outer(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
  game::UnitFrame frame("outer", self, other);
  RValue offsets[2] = {RValue_MakeReal(10), RValue_MakeReal(-1)};
  Hook(JS_Hook_TryHook, 2, offsets);
  JSValue scratch;
  JS_Call(JS_Self(self), scratch.Raw(), g_middle, 0, nullptr);
  if (game::UnitFrame::Throwing()) {
    game::Value caught;
    if (frame.Catch(&caught) != 10) return;
    Hook(JS_Hook_TryUnhook);
    g_trail.push_back("caught");
    JS_Copy(&result, caught.Raw());
    Hook(JS_Hook_FinishCatch);
    return;
  }
  Hook(JS_Hook_TryUnhook);
  g_trail.push_back("outer went on");
}

TEST_F(ExceptionTest, ThrowTwoCallsDeepRunsFinallyAndIsCaughtOutside) {
  g_trail.clear();
  g_inner = JS_NewBuiltinFunction(Inner, 0, false);
  g_middle = JS_NewBuiltinFunction(Middle, 0, false);
  JSFunction* outer = JS_NewBuiltinFunction(Outer, 0, false);
  JSValue result;
  EXPECT_EQ(JS_Call(Global(), result.Raw(), outer, 0, nullptr), JS_OK);
  EXPECT_EQ(Text(result.Raw()), "boom");
  EXPECT_EQ(g_trail, (std::vector<std::string>{"finally", "caught"}));
  EXPECT_FALSE(Script_Exception().pending);
  EXPECT_FALSE(Script_Exception().unwinding);
}

// A getter that throws, read by a native builtin.
void ThrowingGetter(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowRangeError("from the getter"); }

TEST_F(ExceptionTest, ThrowInGetterStopsTheConversion) {
  ZRObjectBase* o = JS_NewObject();
  ZRObjectBase* pair = JS_NewBuiltinAccessorPair(ThrowingGetter, ThrowingGetter);
  JS_SetOwnObject(o, JS_Id("valueOf"), pair, JS_ALL_ATTRIBUTES);
  RValue value = JS_ObjectValue(o);

  // Handled by a unit's try block, the conversion answers "thrown".
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  game::UnitFrame frame("catcher", self, other);
  RValue offsets[2] = {RValue_MakeReal(1), RValue_MakeReal(-1)};
  Hook(JS_Hook_TryHook, 2, offsets);
  JSValue number;
  EXPECT_EQ(F_JS_ToNumber(number.Raw(), &value), JS_THROWN);
  game::Value caught;
  ASSERT_EQ(frame.Catch(&caught), 1);
  Hook(JS_Hook_TryUnhook);
  Hook(JS_Hook_FinishCatch);
  ASSERT_TRUE(JS_IsObject(caught.Raw()));
  EXPECT_EQ(Text(caught.Raw()->obj, "name"), "RangeError");
  EXPECT_EQ(Text(caught.Raw()->obj, "message"), "from the getter");
  JSValue names;
  RValue error = *caught.Raw();
  JSPropertyIterator it;
  JS_PropertyIterator_Init(&it, error.obj, JS_ENUMERABLE);
  EXPECT_FALSE(JS_PropertyIterator_Next(&it, names.Raw())) << "error fields are not enumerable";
}

TEST_F(ExceptionTest, UnhandledThrowIsAFatalRuntimeError) {
  ErrorCapture capture;
  JSValue value;
  JS_SetText(value.Raw(), "lost");
  const std::string report = ErrorCapture::ExpectFatal([&] { JS_Throw(value.Raw()); });
  EXPECT_NE(report.find("Unable to find a handler for exception lost\nNO CALLSTACK\n"), std::string::npos) << report;

  const std::string typeError = ErrorCapture::ExpectFatal([] { JS_ThrowTypeError("bad"); });
  EXPECT_NE(typeError.find("Unable to find a handler for exception TypeError: bad\n"), std::string::npos) << typeError;
}

TEST_F(ExceptionTest, TryBlocksOfReturnedUnitsHandleNothing) {
  {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    game::UnitFrame frame("forgetful", self, other);
    RValue offsets[2] = {RValue_MakeReal(1), RValue_MakeReal(-1)};
    Hook(JS_Hook_TryHook, 2, offsets);
  }
  ErrorCapture capture;
  JSValue value;
  JS_SetText(value.Raw(), "late");
  const std::string report = ErrorCapture::ExpectFatal([&] { JS_Throw(value.Raw()); });
  EXPECT_NE(report.find("exception late"), std::string::npos) << report;
}

TEST_F(ExceptionTest, ErrorConstructorsMakeErrorObjects) {
  ZRObjectBase* rangeError = GlobalObject("RangeError");
  ASSERT_NE(rangeError, nullptr);
  JSValue message;
  RValue args[2] = {JS_ObjectValue(rangeError), Str(&message, "too far")};
  JSValue made;
  JS_Hook_New(*made.Raw(), nullptr, nullptr, 2, args);
  ASSERT_TRUE(JS_IsObject(made.Raw()));
  EXPECT_EQ(Text(made->obj, "message"), "too far");
  EXPECT_EQ(Text(made->obj, "name"), "RangeError");
  EXPECT_EQ(made->obj->prototype, JS_WellKnown().rangeErrorPrototype);
  EXPECT_STREQ(JS_ClassName(made->obj), "Error");
  RValue instance[2] = {JS_ObjectValue(rangeError), *made.Raw()};
  JSValue answer;
  JS_Hook_InstanceOf(*answer.Raw(), nullptr, nullptr, 2, instance);
  EXPECT_EQ(answer->real, 1.0);
}

}  // namespace
