// The Object prototype, the Object constructor and its static functions.
#include <cstdio>
#include <utility>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

// O, which must be an object; null after throwing.
ZRObjectBase* RequireObject(int argc, RValue* args) {
  if (argc < 1 || !JS_IsObject(&args[0])) {
    JS_ThrowTypeError("NoMessage");
    return nullptr;
  }
  return args[0].obj;
}

// The property id of a value converted to text; -1 after a throw or failure.
int32_t NameId(const RValue* v, const char* failure) {
  JSValue text;
  const int32_t code = F_JS_ToString(text.Raw(), v);
  if (code == JS_THROWN) return -1;
  if (code != JS_OK) {
    JS_ThrowTypeError(failure);
    return -1;
  }
  return JS_IdOfText(text.Raw());
}

// The own property names of `object` (mask 0 every one, 1 enumerable).
std::vector<JSValue*> OwnNames(ZRObjectBase* object, uint32_t mask) {
  std::vector<JSValue*> names;
  JSPropertyIterator it;
  JS_PropertyIterator_Init(&it, object, mask);
  for (;;) {
    auto* name = new JSValue();
    if (!JS_PropertyIterator_Next(&it, name->Raw())) {
      delete name;
      break;
    }
    names.push_back(name);
  }
  return names;
}

void FreeNames(std::vector<JSValue*>& names) {
  for (JSValue* name : names) delete name;
  names.clear();
}

int32_t IdOfName(JSValue* name) { return JS_IdOfText(name->Raw()); }

// ---------------------------------------------------------------------------
// The constructor

void JS_ObjectCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const uint32_t kind = JS_Arg(argc, args, 0)->Kind();
  if (argc > 0 && kind != VALUE_UNDEFINED && kind != VALUE_NULL) {
    if (JS_ToObjectForCall(&result, argc, args) == JS_NO_CONVERSION) JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_SetObjectResult(result, JS_NewObject());
}

void JS_ObjectConstruct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  const RValue* v = JS_Arg(argc, args, 0);
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
      if (F_JS_ToObject(&result, v) == JS_NO_CONVERSION) JS_ThrowTypeError("Could not convert argument to new Object");
      return;
    case VALUE_OBJECT:
      if (v->obj != nullptr) {
        JS_SetObjectResult(result, v->obj);
        return;
      }
      break;
    default: break;
  }
  JS_SetObjectResult(result, JS_NewObject());
}

// ---------------------------------------------------------------------------
// Static functions

void JS_Object_getPrototypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o != nullptr) JS_SetObjectResult(result, o->prototype);
}

void JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o == nullptr) return;
  const int32_t id = NameId(JS_Arg(argc, args, 1), "Could not convert property name to a string");
  if (id < 0) return;
  JSValue own;
  JS_GetOwnProperty(o, own.Raw(), id);
  JS_FromPropertyDescriptor(&result, own.Raw());
}

void NamesArray(RValue& result, ZRObjectBase* o, uint32_t mask) {
  std::vector<JSValue*> names = OwnNames(o, mask);
  ZRObjectBase* array = JS_NewArray(int32_t(names.size()));
  ThisStackScope held(array);
  ZRObjectBase* store = JS_Elements(array);
  ThisStackScope heldStore(store);
  for (size_t i = 0; i < names.size(); ++i) {
    JS_Copy(&store->slots[i], names[i]->Raw());
    store->slots[i].flags = JS_ALL_ATTRIBUTES;
  }
  store->slotCount = int32_t(names.size());
  FreeNames(names);
  JS_SetObjectResult(result, array);
}

void JS_Object_getOwnPropertyNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (ZRObjectBase* o = RequireObject(argc, args)) NamesArray(result, o, 0);
}

void JS_Object_keys(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (ZRObjectBase* o = RequireObject(argc, args)) NamesArray(result, o, JS_ENUMERABLE);
}

void JS_Object_defineProperties(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  JSValue properties;
  if (argc < 1 || !JS_IsObject(&args[0]) || F_JS_ToObjectPartial(properties.Raw(), JS_Arg(argc, args, 1)) != JS_OK) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ZRObjectBase* o = args[0].obj;
  ZRObjectBase* source = properties->obj;
  std::vector<JSValue*> names = OwnNames(source, JS_ENUMERABLE);
  std::vector<std::pair<int32_t, JSValue*>> list;
  auto freeAll = [&] {
    FreeNames(names);
    for (auto& entry : list) delete entry.second;
  };
  for (JSValue* name : names) {
    const int32_t id = IdOfName(name);
    JSValue value;
    JS_GetPropertyValue(source, value.Raw(), id);
    if (JS_Unwinding()) {
      freeAll();
      return;
    }
    if (JS_IsUnset(value.Raw())) continue;
    auto* descriptor = new JSValue();
    list.emplace_back(id, descriptor);
    if (JS_ToPropertyDescriptor(descriptor->Raw(), value.Raw()) != 0) {
      freeAll();
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  for (auto& entry : list) {
    if (JS_DefineOwnProperty(o, entry.first, entry.second->Raw(), true) == 2) {
      freeAll();
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  freeAll();
  JS_SetObjectResult(result, o);
}

void JS_Object_create(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const RValue* prototype = JS_Arg(argc, args, 0);
  if (argc < 1 || !(JS_IsObject(prototype) || prototype->Kind() == VALUE_NULL)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ZRObjectBase* object = JS_NewObject();
  ThisStackScope held(object);
  object->prototype = JS_IsObject(prototype) ? prototype->obj : nullptr;
  JS_SetObjectResult(result, object);
  if (argc >= 2) {
    RValue pair[2] = {JS_ObjectValue(object), args[1]};
    JS_Object_defineProperties(result, self, other, 2, pair);
  }
}

void JS_Object_defineProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o == nullptr) return;
  const int32_t id = NameId(JS_Arg(argc, args, 1), "NoMessage");
  if (id < 0) return;
  JSValue descriptor;
  if (JS_ToPropertyDescriptor(descriptor.Raw(), JS_Arg(argc, args, 2)) != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  if (JS_DefineOwnProperty(o, id, descriptor.Raw(), true) == 2) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_SetObjectResult(result, o);
}

// Clears `bits` on every own property, then the extensible bit.
void Restrict(RValue& result, int argc, RValue* args, uint32_t bits) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o == nullptr) return;
  std::vector<JSValue*> names = OwnNames(o, 0);
  for (JSValue* name : names) {
    const int32_t id = IdOfName(name);
    JSValue own;
    JS_GetOwnProperty(o, own.Raw(), id);
    own->flags &= ~bits;
    if (JS_DefineOwnProperty(o, id, own.Raw(), true) == 2) {
      FreeNames(names);
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  FreeNames(names);
  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  JS_SetObjectResult(result, o);
}

void JS_Object_seal(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Restrict(result, argc, args, JS_CONFIGURABLE);
}

void JS_Object_freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Restrict(result, argc, args, JS_CONFIGURABLE | JS_WRITABLE);
}

void JS_Object_preventExtensions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o == nullptr) return;
  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  JS_SetObjectResult(result, o);
}

void Test(RValue& result, int argc, RValue* args, bool frozen) {
  ZRObjectBase* o = RequireObject(argc, args);
  if (o == nullptr) return;
  std::vector<JSValue*> names = OwnNames(o, JS_ENUMERABLE);
  bool holds = !o->IsExtensible();
  for (JSValue* name : names) {
    JSValue own;
    JS_GetOwnProperty(o, own.Raw(), IdOfName(name));
    if ((own->flags & JS_CONFIGURABLE) != 0) holds = false;
    if (frozen && JS_IsDataDescriptor(own.Raw()) && (own->flags & JS_WRITABLE) != 0) holds = false;
  }
  FreeNames(names);
  ResultBool(result, holds);
}

void JS_Object_isSealed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Test(result, argc, args, false);
}

void JS_Object_isFrozen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Test(result, argc, args, true);
}

void JS_Object_isExtensible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (ZRObjectBase* o = RequireObject(argc, args)) ResultBool(result, o->IsExtensible());
}

// ---------------------------------------------------------------------------
// Prototype methods

void JS_Object_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  char text[256];
  std::snprintf(text, sizeof text, "%s%s%s", "[object ", JS_ClassName(JS_Self(self)), "]");
  ResultText(result, text);
}

void JS_Object_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = JS_Self(self);
  JSValue method;
  if (o != nullptr) JS_GetProperty(o, method.Raw(), JS_Names().toString);
  if (o == nullptr || !JS_IsCallable(method.Raw())) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_Call(o, &result, method->obj, 0, nullptr);
}

void JS_Object_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  JS_SetObjectResult(result, JS_Self(self));
}

// This object's own property named by argument 0 (as text); false when
// there is no this or the name gave no text.
bool OwnNamedByArgument(CInstance* self, int argc, RValue* args, JSValue* own) {
  ZRObjectBase* o = JS_Self(self);
  JSValue text;
  if (o == nullptr || F_JS_ToString(text.Raw(), JS_Arg(argc, args, 0)) != JS_OK) return false;
  JS_GetOwnProperty(o, own->Raw(), JS_IdOfText(text.Raw()));
  return true;
}

void JS_Object_hasOwnProperty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSValue own;
  if (OwnNamedByArgument(self, argc, args, &own)) ResultBool(result, !JS_IsUnset(own.Raw()));
}

void JS_Object_isPrototypeOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  const RValue* v = JS_Arg(argc, args, 0);
  if (!JS_IsObject(v)) {
    ResultReal(result, 0);
    return;
  }
  bool found = false;
  for (ZRObjectBase* o = v->obj->prototype; o != nullptr && !found; o = o->prototype) found = o == JS_Self(self);
  ResultBool(result, found);
}

void JS_Object_propertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  JSValue own;
  if (!OwnNamedByArgument(self, argc, args, &own)) return;
  const bool enumerable = !JS_IsUnset(own.Raw()) && !own->IsUndefined() && (own->flags & JS_ENUMERABLE) != 0;
  ResultReal(result, enumerable ? 1 : 0);
}

}  // namespace

JSFunction* JS_AddMethod(ZRObjectBase* object, const char* name, BuiltinFunction routine, int32_t length,
                         uint32_t attributes) {
  JSFunction* f = JS_NewBuiltinFunction(routine, length, false);
  JS_SetOwnObject(object, JS_Id(name), f, attributes);
  return f;
}

void JS_BuildObject() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* prototype = JS_NewPrototypeObject("[[Object]]", nullptr);
  ThisStackScope held(prototype);
  known.objectPrototype = prototype;
  if (known.functionPrototype != nullptr) known.functionPrototype->prototype = prototype;

  JSFunction* constructor = JS_NewBuiltinFunction(JS_ObjectCall, 1, false);
  constructor->construct = JS_ObjectConstruct;
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);

  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, JS_CONFIGURABLE | JS_WRITABLE);
  JS_AddMethod(prototype, "toString", JS_Object_toString, 0);
  JS_AddMethod(prototype, "toLocaleString", JS_Object_toLocaleString, 0);
  JS_AddMethod(prototype, "valueOf", JS_Object_valueOf, 0);
  JS_AddMethod(prototype, "hasOwnProperty", JS_Object_hasOwnProperty, 0);
  JS_AddMethod(prototype, "isPrototypeOf", JS_Object_isPrototypeOf, 0);
  JS_AddMethod(prototype, "propertyIsEnumerable", JS_Object_propertyIsEnumerable, 0);

  static const JSMethodSpec kStatics[] = {
      {"getPrototypeOf", 1, JS_Object_getPrototypeOf},
      {"getOwnPropertyDescriptor", 2, JS_Object_getOwnPropertyDescriptor},
      {"getOwnPropertyNames", 1, JS_Object_getOwnPropertyNames},
      {"create", 2, JS_Object_create},
      {"defineProperty", 3, JS_Object_defineProperty},
      {"defineProperties", 2, JS_Object_defineProperties},
      {"seal", 1, JS_Object_seal},
      {"freeze", 1, JS_Object_freeze},
      {"preventExtensions", 1, JS_Object_preventExtensions},
      {"isSealed", 1, JS_Object_isSealed},
      {"isFrozen", 1, JS_Object_isFrozen},
      {"isExtensible", 1, JS_Object_isExtensible},
      {"keys", 1, JS_Object_keys},
  };
  JS_AddMethods(constructor, kStatics);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("Object"), constructor, 0);
}
