// Start-up of the runtime: the standard objects in their fixed order, the
// global object with its standard properties, the "kd" object of builtins,
// constants and global builtin variables, and the global functions.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"
#include "objscript/objscript.h"

namespace {

// Builtin variables that belong to the game rather than to one instance,
// in ascending order.
// clang-format off
const char* const kGlobalBuiltinVariables[] = {
    "application_surface", "async_load", "background_color", "background_colour", "background_showcolor",
    "background_showcolour", "browser_height", "browser_width", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "health", "iap_data", "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar",
    "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton", "mouse_x", "mouse_y",
    "os_browser", "os_device", "os_type", "os_version", "program_directory", "room", "room_caption", "room_first",
    "room_height", "room_last", "room_persistent", "room_speed", "room_width", "score", "secure_mode",
    "show_health", "show_lives", "show_score", "temp_directory", "transition_kind", "transition_steps",
    "view_angle", "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview",
    "view_object", "view_surface_id", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview",
    "view_xport", "view_xview", "view_yport", "view_yview", "webgl_enabled", "working_directory",
};
// clang-format on

// One accessor pair per builtin variable of instances, shared by every
// instance (the routines take the instance they run on), kept alive by an
// array that the global object holds.
std::vector<std::pair<int32_t, ZRObjectBase*>> g_instanceVariables;

bool IsGlobalBuiltinVariable(const char* name);

void GiveInstanceVariables(ZRObjectBase* instance) {
  JSWellKnown& known = JS_WellKnown();
  if (known.global == nullptr) return;
  if (g_instanceVariables.empty()) {
    ZRObjectBase* holder = JS_NewArray(8);
    JS_SetOwnObject(known.global, JS_SLOT_INSTANCE_VARIABLES, holder, 0);
    for (int32_t i = 0; i < BuiltinVariable_Count(); ++i) {
      const BuiltinVariableEntry& variable = BuiltinVariable_Get(i);
      if (IsGlobalBuiltinVariable(variable.name)) continue;
      ZRObjectBase* pair = JS_NewCppAccessorPair(variable.getter, variable.setter);
      RValue value = JS_ObjectValue(pair);
      JS_Array_SetElement(JS_Elements(holder), uint32_t(JS_ElementCount(holder)), &value);
      g_instanceVariables.emplace_back(JS_Id(variable.name), pair);
    }
  }
  JS_SetHooks(instance, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  JS_SetClass(instance, "Object");
  if (instance->prototype == nullptr) instance->prototype = known.objectPrototype;
  for (const auto& [id, pair] : g_instanceVariables) JS_SetOwnObject(instance, id, pair, JS_ENUMERABLE);
}

bool IsGlobalBuiltinVariable(const char* name) {
  for (const char* candidate : kGlobalBuiltinVariables) {
    const int order = std::strcmp(candidate, name);
    if (order == 0) return true;
    if (order > 0) return false;
  }
  return false;
}

double NumberArg(int argc, RValue* args, bool* thrown) {
  JSValue number;
  *thrown = F_JS_ToNumber(number.Raw(), JS_Arg(argc, args, 0)) == JS_THROWN;
  return number->Kind() == VALUE_REAL ? number->real : kJsNaN;
}

void JS_Global_isNaN(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  bool thrown = false;
  const double x = NumberArg(argc, args, &thrown);
  if (!thrown) ResultBool(result, std::isnan(x));
}

void JS_Global_isFinite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  bool thrown = false;
  const double x = NumberArg(argc, args, &thrown);
  if (!thrown) ResultBool(result, std::isfinite(x));
}

bool IsParseBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The first argument as text; null after a throw.
const char* TextArg(int argc, RValue* args, JSValue* holder, const char* failure) {
  const int32_t code = F_JS_ToString(holder->Raw(), JS_Arg(argc, args, 0));
  if (code == JS_THROWN) return nullptr;
  if (code != JS_OK) {
    JS_ThrowTypeError(failure);
    return nullptr;
  }
  const char* text = RValue_StringText(holder->Raw());
  return text != nullptr ? text : "";
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    ResultReal(result, kJsNaN);
    return;
  }
  JSValue text;
  const char* p = TextArg(argc, args, &text, "parseInt expects a string as the first argument");
  if (p == nullptr) return;
  while (IsParseBlank(*p)) ++p;
  double sign = 1;
  if (*p == '-') sign = -1;
  if (*p == '-' || *p == '+') ++p;
  JSValue radixValue;
  if (F_JS_ToInt32(radixValue.Raw(), JS_Arg(argc, args, 1)) == JS_THROWN) return;
  auto radix = int32_t(radixValue->real);
  const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (radix != 0 && (radix < 2 || radix > 36)) {
    ResultReal(result, kJsNaN);
    return;
  }
  if (radix == 16 && hexPrefix) p += 2;
  if (radix == 0) {
    radix = 10;
    if (hexPrefix) {
      radix = 16;
      p += 2;
    }
  }
  if (!JS_IsDigit(static_cast<unsigned char>(*p), radix)) {
    ResultReal(result, kJsNaN);
    return;
  }
  uint32_t value = 0;  // wraps around modulo 2^32 as a signed 32-bit sum would
  for (int d; *p != '\0' && (d = JS_DigitValue(static_cast<unsigned char>(*p), radix)) >= 0; ++p) {
    value = value * uint32_t(radix) + uint32_t(d);
  }
  ResultReal(result, sign * double(int32_t(value)));
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    ResultReal(result, kJsNaN);
    return;
  }
  JSValue text;
  const char* p = TextArg(argc, args, &text, "parseFloat expects a string as the first argument");
  if (p == nullptr) return;
  while (IsParseBlank(*p)) ++p;
  // The longest decimal literal: sign, digits, point and digits, exponent.
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  const char* digits = q;
  while (*q >= '0' && *q <= '9') ++q;
  bool any = q != digits;
  if (*q == '.') {
    const char* fraction = ++q;
    while (*q >= '0' && *q <= '9') ++q;
    any = any || q != fraction;
  }
  if (!any) {
    ResultReal(result, kJsNaN);
    return;
  }
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      q = e;
    }
  }
  const std::string literal(p, q);
  const double value = Text_ToNumber(literal.c_str());
  ResultReal(result, std::isinf(value) ? kJsNaN : value);
}

// ---------------------------------------------------------------------------
// Builders

// An error object as text: "name: message", or either alone when the
// other is empty.
void JS_Error_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* error = JS_Self(self);
  if (error == nullptr || !JS_IsClass(error, "Error")) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  std::string parts[2];
  const int32_t ids[2] = {JS_Names().name, JS_Names().message};
  for (int i = 0; i < 2; ++i) {
    JSValue value;
    JS_GetPropertyValue(error, value.Raw(), ids[i]);
    if (JS_IsUnset(value.Raw())) *value.Raw() = RValue_MakeUndefined();
    JSValue text;
    const int32_t code = F_JS_ToString(text.Raw(), value.Raw());
    if (code == JS_THROWN) return;
    const char* t = code == JS_OK ? RValue_StringText(text.Raw()) : nullptr;
    parts[i] = t != nullptr ? t : "";
  }
  const std::string& name = parts[0];
  const std::string& message = parts[1];
  const std::string joined = name.empty() ? message : message.empty() ? name : name + ": " + message;
  ResultText(result, joined.c_str());
}

// Error constructors build the error object themselves, for calls and new.
void ConstructError(RValue& result, ZRObjectBase* function, CInstance* other, int argc, RValue* args) {
  JSFunction* f = JS_AsFunction(function);
  if (f != nullptr && f->native != nullptr) f->native(result, other, other, argc, args);
}

// One error kind: its prototype (held in `prototypeOut`) and constructor.
JSFunction* JS_ErrorKind_Build(const char* name, BuiltinFunction routine, ZRObjectBase** prototypeOut,
                               ZRObjectBase* parent) {
  ZRObjectBase* prototype = JS_NewPrototypeObject("[[Error]]", parent);
  *prototypeOut = prototype;
  ThisStackScope held(prototype);
  prototype->AddString("name", name, JS_CONFIGURABLE | JS_WRITABLE);
  prototype->AddString("message", "", JS_CONFIGURABLE | JS_WRITABLE);
  JS_AddMethod(prototype, "toString", JS_Error_toString, 0);
  JSFunction* constructor = JS_NewBuiltinFunction(routine, 0, false);
  constructor->construct = ConstructError;
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  return constructor;
}

}  // namespace

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
  JS_ThrowReferenceError("unimplemented function");
}

void JS_BuildFunctionPrototype() {
  JSWellKnown& known = JS_WellKnown();
  JSFunction* prototype = JS_NewBuiltinFunction(JS_FunctionPrototypeBody, 0, false);
  JS_SetClass(prototype, "[[Function]]");
  prototype->prototype = known.objectPrototype;
  known.functionPrototype = prototype;
  ThisStackScope held(prototype);
  JS_AddMethod(prototype, "toString", JS_Function_toString, 0);
  JS_AddMethod(prototype, "apply", JS_Function_apply, 1);
  JS_AddMethod(prototype, "call", JS_Function_call, 1);
  JS_AddMethod(prototype, "bind", JS_Function_bind, 1);
  JSFunction* constructor = JS_NewBuiltinFunction(JS_FunctionConstructorBody, 0, false);
  constructor->construct = [](RValue&, ZRObjectBase*, CInstance*, int, RValue*) {};
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  // The global object comes next; it takes "Function" when it is built.
}

void JS_BuildErrorPrototypes() {
  JSWellKnown& known = JS_WellKnown();
  const struct {
    const char* name;
    BuiltinFunction routine;
    ZRObjectBase* JSWellKnown::*prototype;
  } kKinds[] = {
      {"Error", Error_Construct, &JSWellKnown::errorPrototype},
      {"EvalError", EvalError_Construct, &JSWellKnown::evalErrorPrototype},
      {"RangeError", RangeError_Construct, &JSWellKnown::rangeErrorPrototype},
      {"ReferenceError", ReferenceError_Construct, &JSWellKnown::referenceErrorPrototype},
      {"SyntaxError", SyntaxError_Construct, &JSWellKnown::syntaxErrorPrototype},
      {"TypeError", TypeError_Construct, &JSWellKnown::typeErrorPrototype},
      {"URIError", URIError_Construct, &JSWellKnown::uriErrorPrototype},
  };
  JSFunction* constructors[7] = {};
  int i = 0;
  for (const auto& kind : kKinds) {
    ZRObjectBase* parent = i == 0 ? known.objectPrototype : known.errorPrototype;
    constructors[i] = JS_ErrorKind_Build(kind.name, kind.routine, &(known.*kind.prototype), parent);
    ++i;
  }
  i = 0;
  for (const auto& kind : kKinds) JS_SetOwnObject(known.global, JS_Id(kind.name), constructors[i++], 0);
}

void JS_Global_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* global = Variable_GlobalObject();
  known.global = global;
  ThisStackScope held(global);
  RValue undefined = RValue_MakeUndefined();
  RValue nan = RValue_MakeReal(kJsNaN);
  RValue infinity = RValue_MakeReal(HUGE_VAL);
  JS_SetOwn(global, JS_Id("undefined"), &undefined, 0);
  JS_SetOwn(global, JS_Id("NaN"), &nan, 0);
  JS_SetOwn(global, JS_Id("Infinity"), &infinity, 0);
  JS_AddMethod(global, "isNaN", JS_Global_isNaN, 0);
  JS_AddMethod(global, "isFinite", JS_Global_isFinite, 0);
  JS_AddMethod(global, "parseInt", JS_Global_parseInt, 0);
  JS_AddMethod(global, "parseFloat", JS_Global_parseFloat, 0);
  for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
    JS_AddMethod(global, name, JS_Unimplemented, 0);
  }

  global->prototype = known.objectPrototype;
  JS_SetClass(global, "Object");
  global->flags |= OBJECT_FLAG_EXTENSIBLE;
  JS_SetHooks(global, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);

  ZRObjectBase* kd = JS_AllocObject();
  known.kd = kd;
  ThisStackScope heldKd(kd);
  JS_SetClass(kd, "Object");
  kd->prototype = known.objectPrototype;
  kd->flags |= OBJECT_FLAG_EXTENSIBLE;
  JS_SetHooks(kd, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  for (int32_t i = 0; i < Builtin_Count(); ++i) {
    const char* name = nullptr;
    BuiltinFunction routine = nullptr;
    int32_t argc = 0;
    bool flag = false;
    Builtin_GetEntry(i, &name, &routine, &argc, &flag);
    if (name == nullptr || routine == nullptr) continue;
    JSFunction* f = JS_NewBuiltinFunction(routine, argc, false);
    JS_SetOwnObject(kd, JS_Id(name), f, JS_ENUMERABLE);
  }
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    const char* name = Code_Constant_Name(i);
    if (name == nullptr || std::strcmp(name, "global") == 0) continue;
    if (const RValue* value = Code_Constant_Find(name)) JS_SetOwn(kd, JS_Id(name), value, JS_ENUMERABLE);
  }
  for (int32_t i = 0; i < BuiltinVariable_Count(); ++i) {
    const BuiltinVariableEntry& variable = BuiltinVariable_Get(i);
    if (!IsGlobalBuiltinVariable(variable.name)) continue;
    ZRObjectBase* pair = JS_NewCppAccessorPair(variable.getter, variable.setter);
    JS_SetOwnObject(kd, JS_Id(variable.name), pair, JS_ENUMERABLE);
  }
  JS_SetOwnObject(global, JS_Id("kd"), kd, JS_ENUMERABLE);
  if (known.functionPrototype != nullptr) {
    const RValue* function = JS_FindCell(known.functionPrototype, JS_Names().constructor);
    if (function != nullptr && JS_IsObject(function)) JS_SetOwnObject(global, JS_Id("Function"), function->obj, 0);
  }
  JS_SetOwnObject(global, JS_Id("global"), global, JS_ENUMERABLE);
  JS_SetScopeParent(global, kd);
}

void JS_Runtime_Init() {
  if (Variable_GlobalObject() == nullptr) return;
  JS_Runtime_Shutdown();
  JS_RefreshNames();
  JS_BuildFunctionPrototype();
  JS_Global_Build();
  JS_BuildObject();
  JS_Array_Build();
  JS_String_Build();
  JS_Math_Build();
  JS_Boolean_Build();
  JS_BuildErrorPrototypes();
  JS_Number_Build();
  JS_Date_Build();
  JS_RegExp_Build();
  JS_JSON_Build();
  ObjectScriptHooks& hooks = ObjectScript_Hooks();
  hooks.roots[0] = JS_WellKnown().objectPrototype;
  hooks.roots[1] = JS_WellKnown().functionPrototype;
}

void JS_Runtime_Shutdown() {
  JS_ResetExceptions();
  g_instanceVariables.clear();
  JS_WellKnown() = JSWellKnown{};
  ObjectScriptHooks& hooks = ObjectScript_Hooks();
  hooks.roots[0] = nullptr;
  hooks.roots[1] = nullptr;
}

// ---------------------------------------------------------------------------
// Services of the core

namespace {

void CallWithSelf(ZRObjectBase* self, RValue* function) {
  JSValue result;
  JS_CallIfFunction(self, result.Raw(), function, 0, nullptr);
}

bool AccessorGet(ZRObjectBase* scope, RValue* slot, RValue* result) {
  JS_Accessor_Get(scope, result, slot);
  return true;
}

bool AccessorSet(ZRObjectBase* scope, const RValue* value, RValue* slot) {
  JS_Accessor_Set(scope, value, slot);
  return true;
}

// An object's text for the runner's text form: its "toString" called on it.
bool ObjectToString(ZRObjectBase* object, RValue* result) {
  JSValue method;
  JS_GetPropertyValue(object, method.Raw(), JS_Names().toString);
  if (!JS_IsCallable(method.Raw())) return false;
  *result = RValue_MakeUndefined();
  JS_Call(object, result, method->obj, 0, nullptr);
  return true;
}

}  // namespace

void JS_BindServices() {
  ObjectScriptHooks& hooks = ObjectScript_Hooks();
  hooks.callWithSelf = CallWithSelf;
  hooks.callFunction = [](ZRObjectBase* self, RValue* result, RValue* function, int argc, RValue* args) {
    JS_CallIfFunction(self, result, function, argc, args);
  };
  hooks.accessorGet = AccessorGet;
  hooks.accessorSet = AccessorSet;
  hooks.objectToString = ObjectToString;
  hooks.jsonMembers = JS_JsonMembers;
  hooks.instanceMade = GiveInstanceVariables;
}
