// A started object-script runtime over an empty game, and small helpers
// for reading its values.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/game_api.h"
#include "core/program.h"
#include "core/value.h"
#include "objscript/js_hooks.h"
#include "objscript/js_runtime.h"
#include "objscript/objscript.h"
#include "support/script_try.h"

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ObjectScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Variable_Init(0, 0);
    ObjectScript_SetEnabled(true);
    Variable_CreateGlobalObject(0);
    JS_BindServices();
    JS_Runtime_Init();
  }
  void TearDown() override {
    JS_Runtime_Shutdown();
    ObjectScript_Hooks() = ObjectScriptHooks{};
    Variable_FreeGlobalObject();
    ObjectTable_FreeAll();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    ThisStack_Reset();
    ObjectScript_SetEnabled(false);
    Code_Variable_Free();
  }

 public:
  static ZRObjectBase* Global() { return JS_WellKnown().global; }
  // The property `name` of `object` as its getter gives it.
  static RValue Get(ZRObjectBase* object, const char* name, JSValue* holder) {
    JS_GetPropertyValue(object, holder->Raw(), JS_Id(name));
    return *holder->Raw();
  }
  static double Number(ZRObjectBase* object, const char* name) {
    JSValue v;
    JS_GetPropertyValue(object, v.Raw(), JS_Id(name));
    return v->Kind() == VALUE_REAL || v->Kind() == VALUE_BOOL ? v->real : -12345.0;
  }
  static std::string Text(const RValue* v) {
    JSValue text;
    if (F_JS_ToString(text.Raw(), v) != JS_OK) return "<no text>";
    const char* t = RValue_StringText(text.Raw());
    return t != nullptr ? t : "";
  }
  static std::string Text(ZRObjectBase* object, const char* name) {
    JSValue v;
    JS_GetPropertyValue(object, v.Raw(), JS_Id(name));
    return Text(v.Raw());
  }
  static void Put(ZRObjectBase* object, const char* name, const RValue& value) {
    JS_Put(object, &value, JS_Id(name), true);
  }
  static RValue Str(JSValue* holder, const char* text) {
    JS_SetText(holder->Raw(), text);
    return *holder->Raw();
  }
  // A global function object by name (e.g. "Object"), or null.
  static ZRObjectBase* GlobalObject(const char* name) {
    JSValue v;
    JS_GetProperty(Global(), v.Raw(), JS_Id(name));
    return JS_IsObject(v.Raw()) ? v->obj : nullptr;
  }
  // Runs `fn` in a unit frame with a try block: the message of what it
  // threw, or "<nothing thrown>".
  template <typename F>
  static std::string Thrown(F&& fn) {
    testing_support::ScriptTry attempt;
    fn();
    return attempt.Catch() ? Text(Script_Exception().value.obj, "message") : "<nothing thrown>";
  }
  // Calls method `name` of `object` (looked up through its chain).
  static int32_t CallMethod(ZRObjectBase* thisObject, ZRObjectBase* holder, const char* name, RValue* out, int argc,
                            RValue* args) {
    JSValue method;
    JS_GetPropertyValue(holder, method.Raw(), JS_Id(name));
    return JS_CallIfFunction(thisObject, out, method.Raw(), argc, args);
  }
};
