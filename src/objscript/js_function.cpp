// Function objects: script functions run a script's compiled unit with a
// call scope of their own, native functions a runner routine. Calls,
// construction, instanceof, arguments objects and accessor calls.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "js_hooks.h"
#include "js_runtime.h"

namespace {

// Code flags of a script: bit 0 it uses its arguments object, bit 1 its
// call scope outlives the call.
constexpr uint32_t kUsesArguments = 1;
constexpr uint32_t kKeepsScope = 2;

struct CallFrame {
  ZRObjectBase* scope;
  ZRObjectBase* arguments;
  bool shared;  // a function made during the call captured the scope
};
std::vector<CallFrame> g_calls;

uint32_t CodeFlags(const CScript* script) {
  const CCode* code = script != nullptr ? script->GetCode() : nullptr;
  return code != nullptr ? code->argumentFlags : 0;
}

int32_t DeclaredCount(const CScript* script) {
  const CCode* code = script != nullptr ? script->GetCode() : nullptr;
  return code != nullptr ? code->argumentCount : 0;
}

ZRObjectBase* NewCallScope(ZRObjectBase* parent) {
  ZRObjectBase* scope = JS_AllocObject();
  JS_SetClass(scope, "Locals");
  JS_SetHooks(scope, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  if (parent != nullptr) JS_SetScopeParent(scope, parent);
  return scope;
}

// Runs a script function's unit with `self` as this; `argc` values.
void RunScript(JSFunction* f, ZRObjectBase* self, RValue* out, int argc, RValue* args, bool paddedByLength) {
  CScript* script = Script_Data(f->scriptIndex);
  const uint32_t flags = CodeFlags(script);
  ZRObjectBase* parent = JS_IsObject(&f->Scope()) ? f->Scope().obj : nullptr;
  ZRObjectBase* scope = NewCallScope(parent);
  bool shared = false;
  {
    ThisStackScope heldScope(scope);
    // Declared parameters the caller did not pass read as undefined.
    std::vector<RValue> padded;
    int count = argc;
    RValue* values = args;
    if (paddedByLength) {
      JSValue length;
      JS_GetProperty(f, length.Raw(), JS_Names().length);
      const double declared = length->Kind() == VALUE_REAL ? length->real : 0.0;
      if (declared > argc && declared < 65536) {
        count = int(declared);
        padded.assign(size_t(count), RValue_MakeUndefined());
        for (int i = 0; i < argc; ++i) padded[size_t(i)] = args[i];  // borrowed, not released
        values = padded.data();
      }
    }
    ZRObjectBase* arguments = nullptr;
    JSValue argumentsValue;
    if ((flags & kUsesArguments) != 0) {
      JS_MakeArguments(argumentsValue.Raw(), f, count, values, false);
      arguments = argumentsValue->obj;
    }
    ThisStackScope heldArguments(arguments);

    const CompiledUnitEntry* unit = script != nullptr ? script->compiled : nullptr;
    RValue_Destruct(out);
    *out = RValue_MakeReal(0.0);
    if (unit != nullptr && unit->script != nullptr) {
      std::vector<RValue*> pointers(size_t(count) + 1, nullptr);
      for (int i = 0; i < count; ++i) pointers[size_t(i)] = &values[i];
      g_calls.push_back({scope, arguments, false});
      unit->script(JS_AsInstance(self), JS_AsInstance(self), *out, count, pointers.data());
      shared = g_calls.back().shared;
      g_calls.pop_back();
    }
  }
  // Nothing can reach a scope that no function captured: give it back now.
  if (!shared && (flags & (kKeepsScope | kUsesArguments)) == 0) ZRObjectBase_Free(scope);
}

// The arguments a bound function puts in front of its caller's, or null.
ZRObjectBase* BoundArguments(JSFunction* f) {
  const RValue* cell = JS_FindCell(f, JS_Names().boundArgs);
  return cell != nullptr && JS_IsObject(cell) && JS_ElementCount(cell->obj) > 0 ? cell->obj : nullptr;
}

int32_t CallFunction(ZRObjectBase* self, RValue* out, JSFunction* f, int argc, RValue* args, bool useBound);

// A bound function's call: its bound arguments, then the caller's.
int32_t CallBound(ZRObjectBase* self, RValue* out, JSFunction* f, ZRObjectBase* bound, int argc, RValue* args) {
  ZRObjectBase* store = JS_Elements(bound);
  std::vector<RValue> all;
  for (int32_t i = 0; i < store->slotCount; ++i) {
    all.push_back(RValue_MakeUndefined());
    if (!JS_IsUnset(&store->slots[i])) JS_Copy(&all.back(), &store->slots[i]);
  }
  for (int i = 0; i < argc; ++i) {
    all.push_back(RValue_MakeUndefined());
    JS_Copy(&all.back(), &args[i]);
  }
  ThisStackScope held(bound);
  const int32_t code = CallFunction(self, out, f, int(all.size()), all.data(), false);
  for (RValue& v : all) RValue_Destruct(&v);
  return code;
}

// Calls `function` with `self` as this; bound this (and bound arguments)
// apply when `useBound`.
int32_t CallFunction(ZRObjectBase* self, RValue* out, JSFunction* f, int argc, RValue* args, bool useBound) {
  if (argc < 0) argc = 0;
  if (useBound && JS_IsObject(&f->BoundThis())) self = f->BoundThis().obj;
  if (useBound) {
    if (ZRObjectBase* bound = BoundArguments(f)) return CallBound(self, out, f, bound, argc, args);
  }
  if (f->scriptIndex >= 0) {
    RunScript(f, self, out, argc, args, useBound);
  } else if (f->native != nullptr) {
    ThisStackScope held(self);
    RValue_FreeToUndefined(out);
    f->native(*out, JS_AsInstance(self), JS_AsInstance(self), argc, args);
  } else if (f->cppAccessor != nullptr) {
    ThisStackScope held(self);
    f->cppAccessor(JS_AsInstance(self), 0, argc > 0 ? &args[0] : out);
  }
  return JS_Unwinding() ? JS_THROWN : JS_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Function objects

JSFunction* JS_AsFunction(ZRObjectBase* object) {
  if (object == nullptr || object->kind != OBJECT_KIND_METHOD) return nullptr;
  return dynamic_cast<JSFunction*>(object);
}

JSFunction* JS_AsFunction(const RValue* v) { return JS_IsObject(v) ? JS_AsFunction(v->obj) : nullptr; }

namespace {

JSFunction* NewFunction(double length) {
  auto* f = new JSFunction();
  ObjectTable_Register(f);
  JS_SetClass(f, "Function");
  JS_SetHooks(f, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  f->prototype = JS_WellKnown().functionPrototype;
  f->flags |= OBJECT_FLAG_EXTENSIBLE;
  f->hasInstance = JS_HasInstance;
  RValue n = RValue_MakeReal(length);
  JS_SetOwn(f, JS_Names().length, &n, 0);
  return f;
}

}  // namespace

JSFunction* JS_NewBuiltinFunction(BuiltinFunction routine, int32_t parameterCount, bool constructible) {
  JSFunction* f = NewFunction(parameterCount);
  f->native = routine;
  if (constructible) f->construct = JS_ConstructPlain;
  return f;
}

JSFunction* JS_NewScriptFunction(int32_t scriptIndex) {
  CScript* script = Script_Data(scriptIndex);
  if (script == nullptr) return nullptr;
  JSFunction* f = NewFunction(DeclaredCount(script));
  ThisStackScope held(f);
  if (!g_calls.empty()) {
    f->Scope() = JS_ObjectValue(g_calls.back().scope);
    g_calls.back().shared = true;
  } else {
    f->Scope() = JS_ObjectValue(nullptr);
  }
  f->scriptIndex = scriptIndex;
  f->construct = JS_ConstructScript;
  ZRObjectBase* prototype = JS_AllocObject();
  JS_SetClass(prototype, "FunctionPrototype");
  JS_SetHooks(prototype, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  prototype->prototype = JS_WellKnown().objectPrototype;
  JS_SetOwnObject(prototype, JS_Names().constructor, f, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(f, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  return f;
}

ZRObjectBase* JS_CurrentCallScope() { return g_calls.empty() ? nullptr : g_calls.back().scope; }
ZRObjectBase* JS_CurrentArguments() { return g_calls.empty() ? nullptr : g_calls.back().arguments; }

// ---------------------------------------------------------------------------
// Calls

int32_t JS_Call(ZRObjectBase* self, RValue* out, ZRObjectBase* function, int argc, RValue* args) {
  JSFunction* f = JS_AsFunction(function);
  if (f == nullptr) return JS_Unwinding() ? JS_THROWN : JS_OK;
  return CallFunction(self, out, f, argc, args, true);
}

int32_t JS_CallIfFunction(ZRObjectBase* self, RValue* out, const RValue* value, int argc, RValue* args) {
  if (JS_AsFunction(value) == nullptr) return JS_NO_CONVERSION;
  return JS_Call(self, out, value->obj, argc, args);
}

void JS_ConstructScript(RValue& result, ZRObjectBase* function, CInstance*, int argc, RValue* args) {
  ZRObjectBase* object = JS_NewObject();
  ThisStackScope held(object);
  const RValue* prototype = JS_FindCell(function, JS_SLOT_PROTOTYPE);
  object->prototype = prototype != nullptr && JS_IsObject(prototype) ? prototype->obj : nullptr;
  JSFunction* f = JS_AsFunction(function);
  if (f != nullptr && f->scriptIndex >= 0) {
    JSValue scratch;
    JS_Call(object, scratch.Raw(), f, argc, args);
  }
  RValue_Destruct(&result);
  result = JS_ObjectValue(object);
}

void JS_ConstructPlain(RValue& result, ZRObjectBase*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  result = JS_ObjectValue(JS_NewObject());
}

int32_t JS_HasInstance(ZRObjectBase* function, const RValue* value) {
  if (!JS_IsObject(value)) return 0;
  const RValue* prototype = JS_FindCell(function, JS_SLOT_PROTOTYPE);
  if (prototype == nullptr || !JS_IsObject(prototype)) return 2;
  for (ZRObjectBase* o = value->obj->prototype; o != nullptr; o = o->prototype) {
    if (o == prototype->obj) return 1;
  }
  return 0;
}

void JS_MakeArguments(RValue* out, ZRObjectBase* function, int count, const RValue* values, bool noCallee) {
  ZRObjectBase* arguments = JS_NewObject();
  ThisStackScope held(arguments);
  JS_SetClass(arguments, "Arguments");
  JS_SetHooks(arguments, JS_Arguments_GetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  const JSNames& n = JS_Names();
  RValue length = RValue_MakeReal(count);
  JS_SetOwn(arguments, n.length, &length, JS_CONFIGURABLE | JS_WRITABLE);

  JSValue declared;
  if (function != nullptr) JS_GetProperty(function, declared.Raw(), n.length);
  const int32_t size = std::max(count, declared->Kind() == VALUE_REAL ? int32_t(declared->real) : 0);
  ZRObjectBase* store = ZRObjectBase_Alloc(size, VALUE_UNDEFINED, false);
  JS_SetOwnObject(arguments, JS_SLOT_ELEMENTS, store, 0);
  for (int i = count - 1; i >= 0; --i) {
    RValue* slot = store->GetSlot(i);
    JS_Copy(slot, &values[i]);
    slot->flags = JS_ALL_ATTRIBUTES;
  }
  if (!noCallee && function != nullptr) {
    RValue callee = JS_ObjectValue(function, JS_CONFIGURABLE | JS_WRITABLE);
    JS_DefineOwnProperty(arguments, n.callee, &callee, false);
  }
  RValue_Destruct(out);
  *out = JS_ObjectValue(arguments);
}

namespace {

// The function of an accessor slot; null when there is nothing to call.
JSFunction* AccessorFunction(const RValue* accessor, int32_t slot, bool* unset) {
  *unset = false;
  if (!JS_IsAccessorPair(accessor)) return nullptr;
  const RValue& cell = accessor->obj->slots[slot];
  if (cell.Kind() == VALUE_UNSET) {
    *unset = true;
    return nullptr;
  }
  return cell.obj != nullptr ? JS_AsFunction(cell.obj) : nullptr;
}

}  // namespace

void JS_Accessor_Get(ZRObjectBase* self, RValue* out, const RValue* accessor) {
  bool unset = false;
  JSFunction* getter = AccessorFunction(accessor, JS_ACCESSOR_GETTER, &unset);
  if (unset) RValue_FreeToUndefined(out);
  if (getter == nullptr) return;
  if (getter->cppAccessor != nullptr) {
    ThisStackScope held(self);
    getter->cppAccessor(JS_AsInstance(self), 0, out);
    return;
  }
  CallFunction(self, out, getter, 0, nullptr, false);
}

void JS_Accessor_Set(ZRObjectBase* self, const RValue* value, const RValue* accessor) {
  bool unset = false;
  JSFunction* setter = AccessorFunction(accessor, JS_ACCESSOR_SETTER, &unset);
  if (setter == nullptr) return;
  JSValue argument(*value);
  if (setter->cppAccessor != nullptr) {
    ThisStackScope held(self);
    setter->cppAccessor(JS_AsInstance(self), 0, argument.Raw());
    return;
  }
  JSValue scratch;
  CallFunction(self, scratch.Raw(), setter, 1, argument.Raw(), false);
}

// ---------------------------------------------------------------------------
// Function prototype methods

void JS_Function_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* object = JS_Self(self);
  JSFunction* f = JS_AsFunction(object);
  if (object == nullptr || !JS_IsClass(object, "Function") || f == nullptr) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  char text[1024];
  if (f->scriptIndex >= 0) {
    std::snprintf(text, sizeof text, "function %s() {}", Script_GetName(f->scriptIndex));
  } else {
    std::snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(f->native));
  }
  ResultText(result, text);
}

namespace {

// The this of apply and call.
ZRObjectBase* ThisArgument(const RValue* thisArg, JSValue* holder) {
  if (JS_IsObject(thisArg)) return thisArg->obj;
  if (JS_IsPrimitive(thisArg) && F_JS_ToObject(holder->Raw(), thisArg) == JS_OK && JS_IsObject(holder->Raw())) {
    return (*holder)->obj;
  }
  return JS_WellKnown().global != nullptr ? JS_WellKnown().global : Variable_GlobalObject();
}

}  // namespace

void JS_Function_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSFunction* f = JS_AsFunction(JS_Self(self));
  if (f == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  RValue undefined = RValue_MakeUndefined();
  JSValue holder;
  ZRObjectBase* thisObject = ThisArgument(argc > 0 ? &args[0] : &undefined, &holder);
  ThisStackScope heldThis(thisObject);
  const RValue* list = argc > 1 ? &args[1] : &undefined;
  std::vector<RValue> values;
  if (JS_IsObject(list)) {
    JSValue length;
    JS_GetPropertyValue(list->obj, length.Raw(), JS_Names().length);
    const double n = length->Kind() == VALUE_REAL ? length->real : 0.0;
    const int count = n > 0 && n < 1e7 ? int(n) : 0;
    values.assign(size_t(count), RValue_MakeUndefined());
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%d", i);
      JS_GetPropertyValue(list->obj, &values[size_t(i)], JS_Id(name));
    }
  } else if (!list->IsUndefined() && list->Kind() != VALUE_NULL) {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
    return;
  }
  JS_Call(thisObject, &result, f, int(values.size()), values.data());
  for (RValue& v : values) RValue_Destruct(&v);
}

void JS_Function_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSFunction* f = JS_AsFunction(JS_Self(self));
  if (f == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  RValue undefined = RValue_MakeUndefined();
  JSValue holder;
  ZRObjectBase* thisObject = ThisArgument(argc > 0 ? &args[0] : &undefined, &holder);
  ThisStackScope heldThis(thisObject);
  JS_Call(thisObject, &result, f, std::max(argc - 1, 0), argc > 1 ? args + 1 : nullptr);
}

void JS_Function_bind(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSFunction* target = JS_AsFunction(JS_Self(self));
  if (target == nullptr) {
    JS_ThrowTypeError("Using Function.prototype.bind on a non-callable object");
    return;
  }
  JSFunction* f = NewFunction(0);
  ThisStackScope held(f);
  f->native = target->native;
  f->cppAccessor = target->cppAccessor;
  f->scriptIndex = target->scriptIndex;
  f->construct = target->construct;
  JS_Copy(&f->Scope(), &target->Scope());
  f->CopyPropertiesFrom(target);
  // Copies of the target's reserved cells (its prototype object) come too.
  if (const RValue* prototype = JS_FindCell(target, JS_SLOT_PROTOTYPE))
    JS_SetOwn(f, JS_SLOT_PROTOTYPE, prototype, prototype->flags);

  ZRObjectBase* poison = JS_NewBuiltinAccessorPair(JS_ThrowTypeErrorBuiltin, JS_ThrowTypeErrorBuiltin);
  JS_SetOwnObject(f, JS_Id("caller"), poison, 0);
  JS_SetOwnObject(f, JS_Id("arguments"), poison, 0);

  JSValue targetLength;
  JS_GetProperty(target, targetLength.Raw(), JS_Names().length);
  JSValue length;
  F_JS_ToInt32(length.Raw(), targetLength.Raw());
  RValue newLength = RValue_MakeReal(std::max(0.0, (length->Kind() == VALUE_REAL ? length->real : 0) + 1 - argc));
  JS_SetOwn(f, JS_Names().length, &newLength, 0);

  JSValue holder;
  RValue undefined = RValue_MakeUndefined();
  f->BoundThis() = JS_ObjectValue(ThisArgument(argc > 0 ? &args[0] : &undefined, &holder));

  ZRObjectBase* bound = JS_NewArray(std::max(argc - 1, 1));
  for (int i = 1; i < argc; ++i) JS_Array_SetElement(JS_Elements(bound), uint32_t(i - 1), &args[i]);
  JS_SetOwnObject(f, JS_Names().boundArgs, bound, 0);
  RValue_Destruct(&result);
  result = JS_ObjectValue(f);
}

void JS_FunctionConstructorBody(RValue&, CInstance*, CInstance*, int, RValue*) {}

void JS_FunctionPrototypeBody(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultUndefined(result); }

// ---------------------------------------------------------------------------
// Hook builtins

void JS_Hook_ScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  JSFunction* f = JS_NewScriptFunction(Arg_Int32(args, 0) - 100000);
  if (f == nullptr) return;
  RValue_Destruct(&result);
  result = JS_ObjectValue(f);
}

void JS_Hook_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  (void)self;
  if (argc >= 1 && args[0].Kind() == VALUE_OBJECT && args[0].obj != nullptr) {
    JSFunction* f = JS_AsFunction(args[0].obj);
    if (f == nullptr) {
      JS_ThrowTypeError("Trying to construct something that isn't a function");
      return;
    }
    if (f->construct == nullptr) {
      JS_ThrowTypeError("Trying to construct something that does not have a constructor");
      return;
    }
    ThisStackScope held(f);
    f->construct(result, f, other, argc - 1, args + 1);
    return;
  }
  if (argc >= 1 && args[0].Kind() == VALUE_UNSET) {
    JS_ThrowReferenceError("Trying to find a constructor which does not exist");
    return;
  }
  JS_ThrowTypeError("Trying to construct something which isn't an object");
}

void JS_Hook_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue unset = JS_Unset();
  const RValue* rhs = argc > 0 ? &args[0] : &unset;
  const RValue* lhs = argc > 1 ? &args[1] : &unset;
  if (JS_IsUnset(lhs)) {
    JS_ThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (JS_IsUnset(rhs)) {
    JS_ThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  ResultBool(result, false);
  if (rhs->Kind() != VALUE_OBJECT) {
    JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  if (rhs->obj == nullptr) return;
  JSFunction* f = JS_AsFunction(rhs->obj);
  if (f == nullptr) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
    return;
  }
  if (f->hasInstance == nullptr) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
    return;
  }
  const int32_t answer = f->hasInstance(f, lhs);
  if (answer == 2) {
    JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    return;
  }
  ResultBool(result, answer == 1);
}
