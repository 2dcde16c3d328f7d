// Object records, property names and cells, and property access along the
// prototype chain with the attribute rules of define, put and delete.
#include <cstdio>
#include <cstring>

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

JSNames g_names{};
bool g_namesReady = false;

// The first hook of the chain from `object` on.
template <typename Hook>
Hook FindHook(ZRObjectBase* object, Hook JSObjectInfo::*field) {
  for (ZRObjectBase* o = object; o != nullptr; o = o->prototype) {
    if (const JSObjectInfo* info = JS_Info(o); info != nullptr && info->*field != nullptr) return info->*field;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object records

JSObjectInfo* JS_Info(ZRObjectBase* object) { return static_cast<JSObjectInfo*>(object->scriptBlockA); }

namespace {
JSObjectInfo* InfoOf(ZRObjectBase* object) {
  if (object->scriptBlockA == nullptr) object->scriptBlockA = MEM_ALLOC_CLEAR(sizeof(JSObjectInfo));
  return JS_Info(object);
}
}  // namespace

const char* JS_ClassName(ZRObjectBase* object) {
  const JSObjectInfo* info = object != nullptr ? JS_Info(object) : nullptr;
  return info != nullptr && info->className != nullptr ? info->className : "";
}

bool JS_IsClass(ZRObjectBase* object, const char* className) {
  return std::strcmp(JS_ClassName(object), className) == 0;
}

void JS_SetClass(ZRObjectBase* object, const char* className) { InfoOf(object)->className = className; }

void JS_SetHooks(ZRObjectBase* object, JSGetOwnHook getOwn, JSDeleteHook remove, JSDefineHook define) {
  JSObjectInfo* info = InfoOf(object);
  info->getOwn = getOwn;
  info->remove = remove;
  info->define = define;
}

ZRObjectBase* JS_AllocObject() {
  ZRObjectBase* object = ZRObjectBase_Alloc(Code_Variable_InstanceCount(), VALUE_UNSET, false);
  InfoOf(object);
  return object;
}

ZRObjectBase* JS_NewObject() {
  ZRObjectBase* object = JS_AllocObject();
  JS_SetClass(object, "Object");
  JS_SetHooks(object, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  object->prototype = JS_WellKnown().objectPrototype;
  object->flags |= OBJECT_FLAG_EXTENSIBLE;
  return object;
}

ZRObjectBase* JS_NewPrototypeObject(const char* className, ZRObjectBase* prototype) {
  ZRObjectBase* object = JS_AllocObject();
  JS_SetClass(object, className);
  JS_SetHooks(object, JS_DefaultGetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  object->prototype = prototype;
  object->flags |= OBJECT_FLAG_EXTENSIBLE;
  return object;
}

ZRObjectBase* JS_ScopeParent(ZRObjectBase* object) {
  const RValue* cell = JS_FindCell(object, JS_SLOT_SCOPE);
  return cell != nullptr && JS_IsObject(cell) ? cell->obj : nullptr;
}

void JS_SetScopeParent(ZRObjectBase* object, ZRObjectBase* parent) {
  RValue v = parent != nullptr ? JS_ObjectValue(parent) : JS_Unset();
  JS_SetOwn(object, JS_SLOT_SCOPE, &v, 0);
}

JSWellKnown& JS_WellKnown() {
  static JSWellKnown objects;
  return objects;
}

ZRObjectBase* JS_NewPrimitiveObject(const char* className, ZRObjectBase* prototype, const RValue* value) {
  ZRObjectBase* object = JS_NewObject();
  JS_SetClass(object, className);
  object->prototype = prototype;
  JS_SetOwn(object, JS_Names().primitiveValue, value, 0);
  return object;
}

// ---------------------------------------------------------------------------
// Values

bool JS_IsAccessorPair(const RValue* v) { return JS_IsObject(v) && v->obj->kind == OBJECT_KIND_ACCESSOR; }

void JS_Copy(RValue* dst, const RValue* src) {
  if (dst == src) return;
  if (src->Kind() == VALUE_ACCESSOR || src->Kind() == VALUE_UNSET) {
    RValue_Destruct(dst);
    *dst = *src;
    return;
  }
  RValue_Assign(dst, src);
}

void JS_Release(RValue* v) {
  RValue_Destruct(v);
  *v = JS_Unset();
}

void JS_SetText(RValue* v, const char* text) {
  RValue_Destruct(v);
  RValue_CreateString(v, text);
  v->flags = 0;
}

// ---------------------------------------------------------------------------
// Property names

int32_t JS_Id(const char* name) { return Code_Variable_FindOrAdd(nullptr, name); }
int32_t JS_IdOfText(const RValue* name) {
  const char* text = RValue_StringText(name);
  return JS_Id(text != nullptr ? text : "");
}
int32_t JS_FindId(const char* name) { return Code_Variable_FindInstance(name); }
const char* JS_IdName(int32_t id) { return id >= 0 ? Code_Variable_InstanceName(id) : nullptr; }

void JS_RefreshNames() {
  JSNames& n = g_names;
  n.length = JS_Id("length");
  n.constructor = JS_Id("constructor");
  n.prototype = JS_Id("prototype");
  n.callee = JS_Id("callee");
  n.message = JS_Id("message");
  n.name = JS_Id("name");
  n.callstack = JS_Id("callstack");
  n.valueOf = JS_Id("valueOf");
  n.toString = JS_Id("toString");
  n.value = JS_Id("value");
  n.get = JS_Id("get");
  n.set = JS_Id("set");
  n.enumerable = JS_Id("enumerable");
  n.configurable = JS_Id("configurable");
  n.writable = JS_Id("writable");
  n.primitiveValue = JS_Id("[[PrimitiveValue]]");
  n.callCpp = JS_Id("[[Call_Cpp_Builtin]]");
  n.dispose = JS_Id("dispose");
  n.boundArgs = JS_Id("[[BoundArgs]]");
  g_namesReady = true;
}

const JSNames& JS_Names() {
  // Ids of names never change within a load; start-up refreshes them.
  if (!g_namesReady || JS_IdName(g_names.length) == nullptr) JS_RefreshNames();
  return g_names;
}

int64_t JS_IndexOfName(const char* name) {
  if (name == nullptr) return -1;
  int64_t index = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    index = index * 10 + (*p - '0');
    if (index > 0xFFFFFFFFll) return -1;
  }
  return index;
}

// ---------------------------------------------------------------------------
// Cells

RValue* JS_FindCell(ZRObjectBase* object, int32_t id) {
  if (object->slots != nullptr && id >= 0) return id < object->slotCapacity ? &object->slots[id] : nullptr;
  if (object->propertyHash == nullptr) return nullptr;
  RValue** found = object->propertyHash->Find(id);
  return found != nullptr ? *found : nullptr;
}

RValue* JS_Cell(ZRObjectBase* object, int32_t id) {
  if (id >= 0) return object->GetSlot(id);
  // The reserved ids always live in the hash, also on objects with slots.
  PropertyHash& hash = object->EnsurePropertyHash(8);
  if (RValue** found = hash.Find(id)) return *found;
  // Released with the object's other hashed cells (MEM_FREE for cells
  // outside the property pool).
  auto* cell = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue)));
  cell->kind = VALUE_UNSET;
  cell->flags = 0;
  hash.Insert(id, cell);
  return cell;
}

void JS_SetOwn(ZRObjectBase* object, int32_t id, const RValue* value, uint32_t attributes) {
  ThisStackScope held(object);
  RValue* cell = JS_Cell(object, id);
  JS_Copy(cell, value);
  cell->flags = attributes;
}

void JS_SetOwnObject(ZRObjectBase* object, int32_t id, ZRObjectBase* value, uint32_t attributes) {
  RValue v = JS_ObjectValue(value);
  JS_SetOwn(object, id, &v, attributes);
}

// ---------------------------------------------------------------------------
// Lookup

void JS_DefaultGetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  const RValue* cell = id == -1 ? nullptr : JS_FindCell(object, id);
  if (cell == nullptr) {
    JS_Release(out);
    return;
  }
  JS_Copy(out, cell);
}

void JS_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  JSGetOwnHook hook = FindHook(object, &JSObjectInfo::getOwn);
  if (hook == nullptr) {
    JS_Release(out);
    return;
  }
  hook(object, out, id);
}

void JS_GetProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  for (ZRObjectBase* o = object; o != nullptr; o = o->prototype) {
    JS_GetOwnProperty(o, out, id);
    if (!JS_IsUnset(out)) return;
  }
}

uint32_t JS_GetPropertyValue(ZRObjectBase* object, RValue* out, int32_t id) {
  JS_GetProperty(object, out, id);
  if (!JS_IsAccessorPair(out)) return out->Kind();
  RValue pair = *out;  // an object: nothing to release
  const RValue* getter = &pair.obj->slots[JS_ACCESSOR_GETTER];
  if (getter->Kind() != VALUE_UNDEFINED && getter->Kind() != VALUE_UNSET) {
    RValue_FreeToUndefined(out);
    ThisStackScope held(pair.obj);
    JS_Accessor_Get(object, out, &pair);
  } else {
    RValue_FreeToUndefined(out);
  }
  return out->Kind();
}

bool JS_CanPut(ZRObjectBase* object, int32_t id) {
  JSValue own;
  JS_GetOwnProperty(object, own.Raw(), id);
  if (JS_IsUnset(own.Raw()) || own->IsUndefined()) {
    if (object->prototype != nullptr) {
      JSValue inherited;
      JS_GetProperty(object->prototype, inherited.Raw(), id);
      if (!JS_IsUnset(inherited.Raw()) && !JS_IsAccessorPair(inherited.Raw())) {
        return (inherited->flags & JS_WRITABLE) != 0;
      }
    }
    return object->IsExtensible();
  }
  if (JS_IsAccessorPair(own.Raw())) {
    const uint32_t setter = own->obj->slots[JS_ACCESSOR_SETTER].Kind();
    return setter != VALUE_UNDEFINED && setter != VALUE_UNSET;
  }
  return (own->flags & JS_WRITABLE) != 0;
}

void JS_Put(ZRObjectBase* object, const RValue* value, int32_t id, bool throwFlag) {
  // An own writable data property of an object with the default hooks
  // takes the value in place, keeping its attributes: what the general
  // path below comes to for it.
  if (const JSObjectInfo* info = JS_Info(object);
      info != nullptr && info->getOwn == JS_DefaultGetOwnProperty && info->define == JS_DefaultDefineOwnProperty) {
    RValue* cell = id == -1 ? nullptr : JS_FindCell(object, id);
    if (cell != nullptr && !JS_IsUnset(cell) && !cell->IsUndefined() && !JS_IsAccessorPair(cell) &&
        (cell->flags & JS_WRITABLE) != 0) {
      const uint32_t flags = cell->flags;
      JS_Copy(cell, value);
      cell->flags = flags;
      return;
    }
  }
  if (!JS_CanPut(object, id)) {
    if (throwFlag) JS_ThrowTypeError("NoMessage");
    return;
  }
  JSValue own;
  JS_GetOwnProperty(object, own.Raw(), id);
  JSValue descriptor;
  if (JS_IsUnset(own.Raw()) || JS_IsAccessorPair(own.Raw())) {
    JSValue found;
    JS_GetProperty(object, found.Raw(), id);
    if (JS_IsAccessorPair(found.Raw())) {
      JS_Accessor_Set(object, value, found.Raw());
      return;
    }
    JS_Copy(descriptor.Raw(), value);
    descriptor->flags = JS_ALL_ATTRIBUTES;
  } else {
    JS_Copy(descriptor.Raw(), value);
    descriptor->flags = own->flags & JS_ALL_ATTRIBUTES;
    if (JS_IsClass(object, "Array")) {
      const int64_t index = JS_IndexOfName(JS_IdName(id));
      if (index >= 0) {
        JS_Array_PutElement(object, index, value, JS_CONFIGURABLE | JS_WRITABLE);
      } else {
        JS_DefineOwnProperty(object, id, descriptor.Raw(), false);
      }
      return;
    }
    if (JS_IsClass(object, "Arguments")) {
      JS_Arguments_Put(object, value, id);
      return;
    }
  }
  JS_DefineOwnProperty(object, id, descriptor.Raw(), throwFlag);
}

// ---------------------------------------------------------------------------
// Define and delete

int32_t JS_DefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag) {
  JSDefineHook hook = FindHook(object, &JSObjectInfo::define);
  if (hook == nullptr) hook = JS_DefaultDefineOwnProperty;
  return hook(object, id, descriptor, throwFlag);
}

int32_t JS_DefineOwnPropertyFromValue(ZRObjectBase* object, const RValue* name, const RValue* descriptor,
                                      bool throwFlag) {
  return JS_DefineOwnProperty(object, JS_IdOfText(name), descriptor, throwFlag);
}

int32_t JS_DefaultDefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag) {
  ThisStackScope held(object);
  const int32_t reject = throwFlag ? 2 : 0;
  JSValue current;
  JS_GetOwnProperty(object, current.Raw(), id);
  const uint32_t currentFlags = current->flags & JS_ALL_ATTRIBUTES;
  uint32_t flags = descriptor->flags & JS_ALL_ATTRIBUTES;

  if (JS_IsUnset(current.Raw()) || current->IsUndefined()) {
    if (!object->IsExtensible()) return reject;
    JS_SetOwn(object, id, descriptor, flags);
    return 1;
  }
  if (JS_IsUnset(descriptor)) return 1;
  if (JS_SameValue(descriptor, current.Raw()) && flags == currentFlags) return 1;
  const bool configurable = (currentFlags & JS_CONFIGURABLE) != 0;
  if (!configurable) {
    if ((flags & JS_CONFIGURABLE) != 0) return reject;
    if ((flags & JS_ENUMERABLE) != 0 && (currentFlags & JS_ENUMERABLE) == 0) return reject;
  }
  const bool newIsData = JS_IsDataDescriptor(descriptor);
  const bool currentIsData = JS_IsDataDescriptor(current.Raw());
  if (newIsData != currentIsData) {
    if (!configurable) return reject;
    flags &= ~(JS_ENUMERABLE | JS_CONFIGURABLE) | (currentFlags & (JS_ENUMERABLE | JS_CONFIGURABLE));
  } else if (newIsData) {
    if (!configurable && (currentFlags & JS_WRITABLE) == 0) {
      if ((flags & JS_WRITABLE) != 0 || !JS_SameValue(descriptor, current.Raw())) return reject;
    }
  } else {
    RuntimeError("these are both accessors i guess??");
  }
  JS_SetOwn(object, id, descriptor, flags);
  return 1;
}

void JS_DefaultDeleteProperty(ZRObjectBase* object, RValue* out, int32_t id, bool strict) {
  const char* name = JS_IdName(id);
  if (name != nullptr && name[0] != '\0' && (JS_IsClass(object, "Array") || JS_IsClass(object, "Arguments"))) {
    const int64_t index = JS_IndexOfName(name);
    if (index >= 0) {
      ZRObjectBase* store = JS_Elements(object);
      if (store == nullptr || index >= JS_ElementCount(object)) {
        RValue_Destruct(out);
        *out = RValue_MakeBool(false);
        return;
      }
      RValue* element = ZRObjectBase_SlotRef(store, int32_t(index));
      RValue_FreeToUndefined(element);
      RValue_Destruct(out);
      *out = RValue_MakeBool(true);
      return;
    }
  }
  RValue* cell = id == -1 ? nullptr : JS_FindCell(object, id);
  RValue_Destruct(out);
  if (cell != nullptr && !JS_IsUnset(cell)) {
    if ((cell->flags & JS_CONFIGURABLE) == 0) {
      if (strict) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
      *out = RValue_MakeBool(false);
      return;
    }
    JS_Release(cell);
  }
  *out = RValue_MakeBool(true);
}

void JS_DeleteProperty(ZRObjectBase* object, RValue* out, int32_t id, bool strict) {
  JSDeleteHook hook = FindHook(object, &JSObjectInfo::remove);
  if (hook == nullptr) hook = JS_DefaultDeleteProperty;
  hook(object, out, id, strict);
}

// ---------------------------------------------------------------------------
// Descriptors

bool JS_IsDataDescriptor(const RValue* v) { return !JS_IsUnset(v) && !JS_IsAccessorPair(v); }
bool JS_IsGenericDescriptor(const RValue* v) { return JS_IsUnset(v); }

int32_t JS_ToPropertyDescriptor(RValue* out, const RValue* v) {
  if (!JS_IsObject(v)) return 1;
  ZRObjectBase* source = v->obj;
  const JSNames& n = JS_Names();
  RValue_FreeToUndefined(out);
  JSValue field;
  JS_GetProperty(source, field.Raw(), n.value);
  const bool hasValue = !JS_IsUnset(field.Raw());
  if (hasValue) {
    JS_Copy(out, field.Raw());
    out->flags = 0;
  }
  const int32_t attributeIds[] = {n.enumerable, n.configurable, n.writable};
  const uint32_t masks[] = {JS_ENUMERABLE, JS_CONFIGURABLE, JS_WRITABLE};
  bool hasWritable = false;
  for (int i = 0; i < 3; ++i) {
    JS_Release(field.Raw());
    JS_GetProperty(source, field.Raw(), attributeIds[i]);
    if (JS_IsUnset(field.Raw())) continue;
    if (i == 2) hasWritable = true;
    if (JS_ToBoolean(field.Raw())) out->flags |= masks[i];
  }
  ZRObjectBase* pair = nullptr;
  const int32_t accessorIds[] = {n.get, n.set};
  for (int i = 0; i < 2; ++i) {
    JS_Release(field.Raw());
    JS_GetProperty(source, field.Raw(), accessorIds[i]);
    if (JS_IsUnset(field.Raw())) continue;
    if ((!JS_IsCallable(field.Raw()) && !field->IsUndefined()) || hasValue || hasWritable) return 1;
    if (pair == nullptr) {
      pair = JS_NewAccessorPair();
      const uint32_t flags = out->flags;
      RValue_Destruct(out);
      *out = JS_ObjectValue(pair, flags);
    }
    RValue* slot = &pair->slots[i == 0 ? JS_ACCESSOR_GETTER : JS_ACCESSOR_SETTER];
    JS_Copy(slot, field.Raw());
    if (JS_IsObject(field.Raw())) slot->kind = VALUE_ACCESSOR;
  }
  return 0;
}

void JS_FromPropertyDescriptor(RValue* out, const RValue* d) {
  if (d->IsUndefined() || JS_IsUnset(d)) {
    RValue_FreeToUndefined(out);
    return;
  }
  ZRObjectBase* object = JS_NewObject();
  ThisStackScope held(object);
  const JSNames& n = JS_Names();
  auto define = [&](int32_t id, const RValue& value) {
    RValue v = value;
    v.flags = JS_ALL_ATTRIBUTES;
    JS_DefineOwnProperty(object, id, &v, false);
  };
  if (JS_IsAccessorPair(d)) {
    for (int i = 0; i < 2; ++i) {
      RValue slot = d->obj->slots[i];
      if (slot.Kind() == VALUE_ACCESSOR) slot.kind = VALUE_OBJECT;
      if (slot.Kind() == VALUE_UNSET) slot = RValue_MakeUndefined();
      define(i == 0 ? n.get : n.set, slot);
    }
  } else {
    JSValue value(*d);
    value->flags = JS_ALL_ATTRIBUTES;
    JS_DefineOwnProperty(object, n.value, value.Raw(), false);
    define(n.writable, RValue_MakeBool((d->flags & JS_WRITABLE) != 0));
  }
  define(n.enumerable, RValue_MakeBool((d->flags & JS_ENUMERABLE) != 0));
  define(n.configurable, RValue_MakeBool((d->flags & JS_CONFIGURABLE) != 0));
  RValue_Destruct(out);
  *out = JS_ObjectValue(object);
}

// ---------------------------------------------------------------------------
// Accessor pairs

ZRObjectBase* JS_NewAccessorPair() {
  ZRObjectBase* pair = ZRObjectBase_Alloc(2, VALUE_UNSET, true);
  pair->kind = OBJECT_KIND_ACCESSOR;
  return pair;
}

namespace {

JSFunction* NewBareAccessorFunction(JSCppAccessor routine, double length) {
  auto* f = new JSFunction();
  ObjectTable_Register(f);
  f->cppAccessor = routine;
  f->hasInstance = JS_HasInstance;
  f->construct = JS_ConstructPlain;
  RValue pointer = RValue_MakeUndefined();
  pointer.ptr = reinterpret_cast<void*>(routine);
  pointer.kind = VALUE_PTR;
  JS_SetOwn(f, JS_Names().callCpp, &pointer, 0);
  RValue n = RValue_MakeReal(length);
  JS_SetOwn(f, JS_Names().length, &n, 0);
  return f;
}

void FillAccessorSlot(ZRObjectBase* pair, int32_t slot, ZRObjectBase* function) {
  pair->slots[slot].obj = function;
  pair->slots[slot].flags = 0;
  pair->slots[slot].kind = VALUE_ACCESSOR;
}

}  // namespace

ZRObjectBase* JS_NewCppAccessorPair(JSCppAccessor getter, JSCppAccessor setter) {
  ZRObjectBase* pair = JS_NewAccessorPair();
  ThisStackScope held(pair);
  if (getter != nullptr) FillAccessorSlot(pair, JS_ACCESSOR_GETTER, NewBareAccessorFunction(getter, 0));
  if (setter != nullptr) FillAccessorSlot(pair, JS_ACCESSOR_SETTER, NewBareAccessorFunction(setter, 1));
  return pair;
}

ZRObjectBase* JS_NewBuiltinAccessorPair(BuiltinFunction getter, BuiltinFunction setter) {
  ZRObjectBase* pair = JS_NewAccessorPair();
  ThisStackScope held(pair);
  FillAccessorSlot(pair, JS_ACCESSOR_GETTER, JS_NewBuiltinFunction(getter, 0, false));
  FillAccessorSlot(pair, JS_ACCESSOR_SETTER, JS_NewBuiltinFunction(setter, 0, false));
  return pair;
}

// ---------------------------------------------------------------------------
// Enumeration

JSPropertyIterator::~JSPropertyIterator() { delete prototypeIterator; }

void JS_PropertyIterator_Init(JSPropertyIterator* it, ZRObjectBase* object, uint32_t mask) {
  delete it->prototypeIterator;
  *it = JSPropertyIterator{};
  it->object = object;
  it->mask = mask;
  const bool hasProperties = object != nullptr && (object->propertyHash != nullptr || object->slots != nullptr);
  it->state = hasProperties ? 0 : 2;
}

namespace {

bool SameProperty(const RValue* a, const RValue* b) {
  return a->Kind() == b->Kind() && a->i64 == b->i64 && (a->flags & JS_ALL_ATTRIBUTES) == (b->flags & JS_ALL_ATTRIBUTES);
}

// The next own candidate: its name and value (borrowed); false when done.
bool NextCandidate(JSPropertyIterator* it, const char** name, char* digits, size_t size, const RValue** value) {
  ZRObjectBase* o = it->object;
  if (it->state == 0) {
    if (o->slots != nullptr) {
      // Objects with a slot array (the global object) keep named slots there.
      while (it->position < o->slotCapacity) {
        const int32_t id = it->position++;
        *name = JS_IdName(id);
        *value = &o->slots[id];
        return true;
      }
    }
    if (o->propertyHash != nullptr && it->position - (o->slots != nullptr ? o->slotCapacity : 0) >= 0) {
      const int32_t base = o->slots != nullptr ? o->slotCapacity : 0;
      int32_t cursor = it->position - base;
      int32_t key = 0;
      if (RValue** cell = o->propertyHash->Next(&cursor, &key)) {
        it->position = base + cursor;
        *name = JS_IdName(key);
        *value = *cell;
        return true;
      }
    }
    it->position = 0;
    it->state = JS_Elements(o) != nullptr ? 1 : 2;
  }
  if (it->state == 1) {
    ZRObjectBase* store = JS_Elements(o);
    const int32_t count = JS_ElementCount(o);
    if (store == nullptr || it->position >= count) {
      it->state = 2;
      return false;
    }
    std::snprintf(digits, size, "%d", it->position);
    *name = digits;
    *value = ZRObjectBase_SlotRef(store, it->position);
    if (++it->position >= count) it->state = 2;
    return true;
  }
  return false;
}

}  // namespace

bool JS_PropertyIterator_Next(JSPropertyIterator* it, RValue* outName) {
  char digits[64];
  const char* name = nullptr;
  const RValue* value = nullptr;
  while (it->state != 2 && NextCandidate(it, &name, digits, sizeof digits, &value)) {
    if (name == nullptr) continue;
    if (!it->includeInternal && std::strncmp(name, "[[", 2) == 0 && std::strlen(name) > 2) continue;
    if (it->mask == JS_ENUMERABLE && (value->flags & JS_ENUMERABLE) == 0) continue;
    if (JS_IsUnset(value)) continue;
    if (it->origin != nullptr) {
      const int32_t id = JS_Id(name);
      JSValue fromOrigin;
      JSValue fromHere;
      JS_GetProperty(it->origin, fromOrigin.Raw(), id);
      JS_GetProperty(it->object, fromHere.Raw(), id);
      if (!SameProperty(fromOrigin.Raw(), fromHere.Raw())) continue;
    }
    JS_SetText(outName, name);
    return true;
  }
  if (!it->walkPrototypes || it->object == nullptr || it->object->prototype == nullptr) return false;
  if (it->prototypeIterator == nullptr) {
    it->prototypeIterator = new JSPropertyIterator();
    JS_PropertyIterator_Init(it->prototypeIterator, it->object->prototype, it->mask);
    it->prototypeIterator->walkPrototypes = true;
    it->prototypeIterator->includeInternal = it->includeInternal;
    it->prototypeIterator->origin = it->origin != nullptr ? it->origin : it->object;
  }
  if (JS_PropertyIterator_Next(it->prototypeIterator, outName)) return true;
  delete it->prototypeIterator;
  it->prototypeIterator = nullptr;
  it->walkPrototypes = false;
  return false;
}
