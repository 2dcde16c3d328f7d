// Objects with elements: the Array maker with its element store and
// "length" accessor, and the element access of arrays and arguments objects.
#include <algorithm>
#include <cmath>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

void MarkUnset(RValue* slots, int32_t from, int32_t to, uint32_t kind) {
  for (int32_t i = from; i < to; ++i) {
    slots[i].i64 = 0;
    slots[i].flags = 0;
    slots[i].kind = kind;
  }
}

// Reallocates the store's slot array to exactly `capacity` slots; new slots
// get `kind`, slots cut off are released first.
void ResizeStore(ZRObjectBase* store, int32_t capacity, uint32_t kind) {
  const int32_t old = store->slots != nullptr ? store->slotCapacity : 0;
  for (int32_t i = capacity; i < old; ++i) ObjectBase_ReleaseValue(&store->slots[i]);
  if (capacity == 0) {
    MEM_FREE(store->slots);
    store->slots = nullptr;
  } else {
    store->slots = static_cast<RValue*>(MEM_REALLOC(store->slots, sizeof(RValue) * size_t(capacity)));
    if (capacity > old) MarkUnset(store->slots, old, capacity, kind);
  }
  store->slotCapacity = capacity;
}

// The element named by a digits-only id, -1 for other names.
int64_t ElementIndex(int32_t id) {
  const char* name = JS_IdName(id);
  return name != nullptr ? JS_IndexOfName(name) : -1;
}

}  // namespace

ZRObjectBase* JS_Elements(ZRObjectBase* object) {
  const RValue* cell = JS_FindCell(object, JS_SLOT_ELEMENTS);
  return cell != nullptr && JS_IsObject(cell) ? cell->obj : nullptr;
}

int32_t JS_ElementCount(ZRObjectBase* object) {
  const ZRObjectBase* store = JS_Elements(object);
  return store != nullptr ? store->slotCount : 0;
}

ZRObjectBase* JS_NewArray(int32_t capacity) {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* array = JS_AllocObject();
  ThisStackScope held(array);
  JS_SetClass(array, "Array");
  JS_SetHooks(array, JS_Array_GetOwnProperty, JS_DefaultDeleteProperty, JS_Array_DefineOwnProperty);
  array->prototype = known.arrayPrototype != nullptr ? known.arrayPrototype : known.objectPrototype;
  array->flags |= OBJECT_FLAG_EXTENSIBLE;

  ZRObjectBase* back = JS_NewObject();
  JS_SetOwnObject(array, JS_SLOT_PROTOTYPE, back, 0);
  JS_SetOwnObject(back, JS_Names().constructor, array, JS_CONFIGURABLE | JS_WRITABLE);

  ZRObjectBase* store = ZRObjectBase_Alloc(std::max(capacity, 1), VALUE_UNSET, true);
  store->slotCount = 0;
  JS_SetOwnObject(array, JS_SLOT_ELEMENTS, store, 0);

  if (known.arrayLengthAccessor == nullptr) {
    known.arrayLengthAccessor = JS_NewBuiltinAccessorPair(JS_Array_GetLength, JS_Array_SetLength);
    // Shared by every array: the global object keeps it when none is left.
    if (known.global != nullptr) JS_SetOwnObject(known.global, JS_SLOT_KEEP, known.arrayLengthAccessor, 0);
  }
  JS_SetOwnObject(array, JS_Names().length, known.arrayLengthAccessor, JS_CONFIGURABLE | JS_WRITABLE);
  return array;
}

bool JS_Array_GetElement(const RValue* object, RValue* index, RValue* out) {
  if (!JS_IsObject(object)) return false;
  ZRObjectBase* o = object->obj;
  if (JS_IsClass(o, "Array")) {
    RValue_FreeToUndefined(out);
    if (index->IsUndefined()) return true;
    const int64_t n = index->Kind() == VALUE_REAL ? (std::isfinite(index->real) ? int64_t(index->real) : -1)
                                                  : Arg_Int32(index, 0);
    ZRObjectBase* store = JS_Elements(o);
    if (store != nullptr && n >= 0 && n < store->slotCount) JS_Copy(out, &store->slots[n]);
    return true;
  }
  const char* name = RValue_StringText(index);
  if (name == nullptr) return false;
  const int32_t id = JS_FindId(name);
  const RValue* cell = id >= 0 ? JS_FindCell(o, id) : nullptr;
  if (cell == nullptr || JS_IsUnset(cell)) return false;
  JS_Copy(out, cell);
  return true;
}

void JS_Array_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  const int64_t index = ElementIndex(id);
  if (index < 0) {
    JS_DefaultGetOwnProperty(object, out, id);
    return;
  }
  RValue position = RValue_MakeReal(double(index));
  RValue self = JS_ObjectValue(object);
  JS_Array_GetElement(&self, &position, out);
}

void JS_Arguments_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  const int64_t index = ElementIndex(id);
  ZRObjectBase* store = JS_Elements(object);
  if (index >= 0 && store != nullptr && index < store->slotCount) {
    JS_Copy(out, ZRObjectBase_SlotRef(store, int32_t(index)));
    return;
  }
  JS_DefaultGetOwnProperty(object, out, id);
}

void JS_Arguments_Put(ZRObjectBase* object, const RValue* value, int32_t id) {
  const int64_t index = ElementIndex(id);
  ZRObjectBase* store = JS_Elements(object);
  if (index >= 0 && index < 0x7FFFFFFF && store != nullptr) {
    RValue* slot = ZRObjectBase_SlotRef(store, int32_t(index));
    const uint32_t flags = value->flags;
    JS_Copy(slot, value);
    slot->flags = flags;
    return;
  }
  JS_DefineOwnProperty(object, id, value, false);
}

void JS_Array_GetLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* object = JS_Self(self);
  ResultReal(result, object != nullptr && JS_IsClass(object, "Array") ? JS_ElementCount(object) : 0.0);
}

void JS_Array_SetLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* object = JS_Self(self);
  if (object == nullptr || argc < 1 || !JS_IsClass(object, "Array")) return;
  ZRObjectBase* store = JS_Elements(object);
  if (store == nullptr) return;
  const uint32_t wanted = Arg_UInt32(args, 0);
  if (wanted >= 0x7FFFFFFFu) return;
  const auto length = int32_t(wanted);
  const int32_t capacity = store->slots != nullptr ? store->slotCapacity : 0;
  if (length != capacity) ResizeStore(store, length, VALUE_UNDEFINED);
  store->slotCapacity = length;
  store->slotCount = length;
}
