// Array objects: the element write, the Array constructor and the 21
// methods of the Array prototype. Methods that call back into script code
// read the element store again after every call: a callback may shrink or
// grow it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

int32_t ElementId(uint32_t k) {
  char name[16];
  std::snprintf(name, sizeof name, "%u", k);
  return JS_Id(name);
}

// len of a method: "length" read as an unsigned 32-bit integer.
uint32_t Length(ZRObjectBase* object) {
  JSValue length;
  JS_GetPropertyValue(object, length.Raw(), JS_Names().length);
  if (JS_IsUnset(length.Raw())) return 0;
  return Arg_UInt32(length.Raw(), 0);
}

void Get(ZRObjectBase* o, uint32_t k, RValue* out) { JS_GetPropertyValue(o, out, ElementId(k)); }
bool Has(ZRObjectBase* o, uint32_t k) {
  JSValue v;
  JS_GetProperty(o, v.Raw(), ElementId(k));
  return !JS_IsUnset(v.Raw());
}
void Put(ZRObjectBase* o, uint32_t k, const RValue* v) { JS_Put(o, v, ElementId(k), false); }
void Delete(ZRObjectBase* o, uint32_t k) {
  JSValue out;
  JS_DefaultDeleteProperty(o, out.Raw(), ElementId(k), true);
}
void PutLength(ZRObjectBase* o, double length) {
  RValue v = RValue_MakeReal(length);
  JS_Put(o, &v, JS_Names().length, false);
}

ZRObjectBase* ThisObject(CInstance* self) { return JS_Self(self); }

// Element i of the store as a copy, false for a hole or past the end.
bool StoreElement(ZRObjectBase* array, int32_t i, RValue* out) {
  ZRObjectBase* store = JS_Elements(array);
  if (store == nullptr || i >= store->slotCount || store->slots == nullptr || JS_IsUnset(&store->slots[i])) {
    return false;
  }
  JS_Copy(out, &store->slots[i]);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Element writes

bool JS_Array_SetElement(ZRObjectBase* store, uint32_t index, const RValue* value) {
  if (index >= 0x7FFFFFFFu) return false;
  const auto i = int32_t(index);
  const int32_t capacity = store->slots != nullptr ? store->slotCapacity : 0;
  if (i >= capacity) {
    int32_t grown = capacity * 3 / 2;
    if (grown <= i) grown = i + 1;
    store->slots = static_cast<RValue*>(MEM_REALLOC(store->slots, sizeof(RValue) * size_t(grown)));
    for (int32_t k = capacity; k < grown; ++k) store->slots[k] = JS_Unset();
    store->slotCapacity = grown;
  }
  if (i >= store->slotCount) {
    for (int32_t k = store->slotCount; k < i; ++k) {
      if (JS_IsUnset(&store->slots[k])) store->slots[k] = RValue_MakeUndefined();
    }
    store->slotCount = i + 1;
  }
  JS_Copy(&store->slots[i], value);
  store->slots[i].flags = JS_CONFIGURABLE | JS_WRITABLE;
  return true;
}

void JS_Array_PutElement(ZRObjectBase* array, int64_t index, const RValue* value, uint32_t attributes) {
  ZRObjectBase* store = JS_Elements(array);
  if (store == nullptr || index < 0 || index >= 0x7FFFFFFF) return;
  if (JS_Array_SetElement(store, uint32_t(index), value)) store->slots[index].flags = attributes;
}

int32_t JS_Array_DefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag) {
  const char* name = JS_IdName(id);
  const int64_t index = name != nullptr ? JS_IndexOfName(name) : -1;
  if (index < 0) return JS_DefaultDefineOwnProperty(object, id, descriptor, throwFlag);
  if (!JS_IsUnset(descriptor)) JS_Array_PutElement(object, index, descriptor, JS_CONFIGURABLE | JS_WRITABLE);
  return 1;
}

// ---------------------------------------------------------------------------
// Constructor

namespace {

void NewArrayResult(RValue& result, int32_t capacity, int32_t length) {
  ZRObjectBase* array = JS_NewArray(capacity);
  JS_Elements(array)->slotCount = length;
  JS_SetObjectResult(result, array);
}

void JS_Array_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc == 1 && (args[0].Kind() == VALUE_REAL || args[0].Kind() == VALUE_INT32 || args[0].Kind() == VALUE_INT64)) {
    const double n = args[0].Kind() == VALUE_REAL    ? args[0].real
                     : args[0].Kind() == VALUE_INT32 ? double(args[0].i32)
                                                     : double(args[0].i64);
    if (!(n >= 0 && n <= 4294967295.0) || n != std::floor(n)) {
      JS_ThrowRangeError("NoMessage");
      return;
    }
    if (n >= 0x7FFFFFFF) {
      // No store can hold so many elements: refused as out of range.
      JS_ThrowRangeError("NoMessage");
      return;
    }
    NewArrayResult(result, int32_t(n), int32_t(n));
    return;
  }
  ZRObjectBase* array = JS_NewArray(argc);
  ThisStackScope held(array);
  ZRObjectBase* store = JS_Elements(array);
  for (int i = 0; i < argc; ++i) {
    const uint32_t flags = args[i].flags;
    JS_Copy(&store->slots[i], &args[i]);
    store->slots[i].flags = argc == 1 ? JS_CONFIGURABLE | JS_WRITABLE : flags;
  }
  store->slotCount = argc;
  JS_SetObjectResult(result, array);
}

void JS_Array_ConstructHook(RValue& result, ZRObjectBase*, CInstance* other, int argc, RValue* args) {
  JS_Array_Construct(result, other, other, argc, args);
}

void JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultBool(result, argc > 0 && JS_IsObject(&args[0]) && JS_IsClass(args[0].obj, "Array"));
}

// ---------------------------------------------------------------------------
// Text

// Appends the text of `v`; false when the conversion failed (a TypeError
// `message` is thrown unless an exception is already travelling).
bool AppendText(std::string* text, const RValue* v, const char* message) {
  JSValue converted;
  const int32_t code = F_JS_ToString(converted.Raw(), v);
  if (code != JS_OK) {
    if (code != JS_THROWN) JS_ThrowTypeError(message);
    return false;
  }
  const char* t = RValue_StringText(converted.Raw());
  text->append(t != nullptr ? t : "");
  return true;
}

void JS_Array_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  std::string separator = ",";
  if (argc > 0) {
    separator.clear();
    if (!AppendText(&separator, &args[0], "Array.join : toString on seperator caused exception")) return;
  }
  const uint32_t len = Length(o);
  std::string text;
  bool previousAbsent = false;
  for (uint32_t k = 0; k < len; ++k) {
    if (k > 0 && !previousAbsent) text += separator;
    JSValue element;
    Get(o, k, element.Raw());
    previousAbsent = JS_IsUnset(element.Raw());
    if (previousAbsent || element->IsUndefined() || element->Kind() == VALUE_NULL) continue;
    if (!AppendText(&text, element.Raw(), "Array.join : toString on element caused exception")) return;
  }
  ResultText(result, text.c_str());
}

void JS_Array_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  std::string text;
  bool previousAbsent = false;
  for (uint32_t k = 0; k < len; ++k) {
    if (k > 0 && !previousAbsent) text += ",";
    JSValue element;
    Get(o, k, element.Raw());
    previousAbsent = JS_IsUnset(element.Raw());
    if (previousAbsent || element->IsUndefined() || element->Kind() == VALUE_NULL) continue;
    JSValue object;
    if (F_JS_ToObject(object.Raw(), element.Raw()) != JS_OK) {
      JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
      return;
    }
    JSValue method;
    JS_GetPropertyValue(object->obj, method.Raw(), JS_Id("toLocaleString"));
    if (JS_AsFunction(method.Raw()) == nullptr) continue;
    JSValue converted;
    if (JS_Call(object->obj, converted.Raw(), method->obj, 0, nullptr) == JS_THROWN) return;
    const char* t = RValue_StringText(converted.Raw());
    text += t != nullptr ? t : "";
  }
  ResultText(result, text.c_str());
}

void JS_Array_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  JSValue join;
  JS_GetPropertyValue(o, join.Raw(), JS_Id("join"));
  if (JS_IsCallable(join.Raw())) {
    JS_Call(o, &result, join->obj, 0, nullptr);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, "[object %s]", JS_ClassName(o));
  ResultText(result, text);
}

// ---------------------------------------------------------------------------
// Adding and removing

void JS_Array_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* array = JS_NewArray(0);
  ThisStackScope held(array);
  JS_SetObjectResult(result, array);
  ZRObjectBase* store = JS_Elements(array);
  std::vector<RValue> items;
  items.push_back(JS_ObjectValue(ThisObject(self)));
  for (int i = 0; i < argc; ++i) items.push_back(args[i]);
  for (const RValue& item : items) {
    if (JS_IsObject(&item) && JS_IsClass(item.obj, "Array")) {
      ZRObjectBase* source = JS_Elements(item.obj);
      const int32_t capacity = source != nullptr && source->slots != nullptr ? source->slotCapacity : 0;
      for (int32_t k = 0; k < capacity; ++k) {
        if (!JS_IsUnset(&source->slots[k])) JS_Array_SetElement(store, uint32_t(store->slotCount), &source->slots[k]);
      }
      continue;
    }
    std::string text;
    if (!AppendText(&text, &item, "Array.concat : toString on element caused exception")) return;
    JSValue element;
    JS_SetText(element.Raw(), text.c_str());
    JS_Array_SetElement(store, uint32_t(store->slotCount), element.Raw());
  }
}

void JS_Array_pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = ThisObject(self);
  ResultUndefined(result);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  if (len == 0) return;
  Get(o, len - 1, &result);
  Delete(o, len - 1);
  PutLength(o, len - 1);
}

void JS_Array_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  if (argc == 1 && JS_IsClass(o, "Array") && JS_Elements(o) != nullptr) {
    ZRObjectBase* store = JS_Elements(o);
    JS_Array_SetElement(store, uint32_t(store->slotCount), &args[0]);
    ResultReal(result, store->slotCount);
    return;
  }
  double n = Length(o);
  for (int i = 0; i < argc; ++i) {
    Put(o, uint32_t(n), &args[i]);
    n += 1;
  }
  PutLength(o, n);
  ResultReal(result, n);
}

void JS_Array_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  for (uint32_t lower = 0; len >= 2 && lower < len / 2; ++lower) {
    const uint32_t upper = len - lower - 1;
    JSValue lowerValue;
    JSValue upperValue;
    Get(o, lower, lowerValue.Raw());
    Get(o, upper, upperValue.Raw());
    const bool lowerExists = Has(o, lower);
    const bool upperExists = Has(o, upper);
    if (lowerExists && upperExists) {
      Put(o, upper, lowerValue.Raw());
      Put(o, lower, upperValue.Raw());
    } else if (lowerExists) {
      Put(o, upper, lowerValue.Raw());
      Delete(o, lower);
    } else if (upperExists) {
      Put(o, lower, upperValue.Raw());
      Delete(o, upper);
    }
  }
  JS_SetObjectResult(result, o);
}

void JS_Array_shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = ThisObject(self);
  ResultUndefined(result);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  if (len == 0) {
    PutLength(o, 0);
    return;
  }
  Get(o, 0, &result);
  for (uint32_t k = 1; k < len; ++k) {
    if (Has(o, k)) {
      JSValue v;
      Get(o, k, v.Raw());
      Put(o, k - 1, v.Raw());
    } else {
      Delete(o, k - 1);
    }
  }
  Delete(o, len - 1);
  PutLength(o, len - 1);
}

void JS_Array_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  ZRObjectBase* store = o != nullptr ? JS_Elements(o) : nullptr;
  if (store == nullptr) return;
  const int32_t count = store->slotCount;
  if (argc > 0) {
    const int32_t total = count + argc;
    auto* slots = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * size_t(total)));
    if (store->slots != nullptr)
      std::memcpy(static_cast<void*>(slots + argc), store->slots, sizeof(RValue) * size_t(count));
    // Slots past the count held nothing but unset values.
    MEM_FREE(store->slots);
    store->slots = slots;
    for (int i = 0; i < argc; ++i) {
      slots[i] = RValue_MakeUndefined();
      JS_Copy(&slots[i], &args[i]);
      slots[i].flags = JS_CONFIGURABLE | JS_WRITABLE;
    }
    store->slotCapacity = total;
    store->slotCount = total;
  }
  ResultReal(result, store->slotCount);
}

// Argument `i` as a position clamped to 0..len (negative counts from the end).
uint32_t Position(RValue* args, int i, uint32_t len) {
  const int64_t k = Arg_Int32(args, i);
  return k < 0 ? uint32_t(std::max<int64_t>(len + k, 0)) : uint32_t(std::min<int64_t>(k, len));
}

void JS_Array_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  ZRObjectBase* array = JS_NewArray(0);
  ThisStackScope held(array);
  JS_SetObjectResult(result, array);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  const uint32_t start = argc > 0 ? Position(args, 0, len) : 0;
  const uint32_t final = argc > 1 ? Position(args, 1, len) : len;
  for (uint32_t k = start; k < final; ++k) {
    if (!Has(o, k)) continue;
    JSValue v;
    Get(o, k, v.Raw());
    JS_Array_PutElement(array, k - start, v.Raw(), JS_CONFIGURABLE | JS_WRITABLE);
  }
}

// Moves element `from` to `to` (Delete the target when the source is absent).
void Move(ZRObjectBase* o, uint32_t from, uint32_t to) {
  if (Has(o, from)) {
    JSValue v;
    Get(o, from, v.Raw());
    Put(o, to, v.Raw());
  } else {
    Delete(o, to);
  }
}

void JS_Array_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  ZRObjectBase* removed = JS_NewArray(0);
  ThisStackScope held(removed);
  JS_SetObjectResult(result, removed);
  if (o == nullptr) return;
  const uint32_t len = Length(o);
  const uint32_t start = argc > 0 ? Position(args, 0, len) : 0;
  const int64_t wanted = argc > 1 ? Arg_Int32(args, 1) : 0;
  const auto dc = uint32_t(std::min<int64_t>(std::max<int64_t>(wanted, 0), len - start));
  for (uint32_t k = 0; k < dc; ++k) {
    if (!Has(o, start + k)) continue;
    JSValue v;
    Get(o, start + k, v.Raw());
    JS_Array_PutElement(removed, k, v.Raw(), JS_CONFIGURABLE | JS_WRITABLE);
  }
  const auto itemCount = uint32_t(std::max(argc - 2, 0));
  if (itemCount < dc) {
    for (uint32_t k = start; k < len - dc; ++k) Move(o, k + dc, k + itemCount);
    for (uint32_t k = len; k > len - dc + itemCount; --k) Delete(o, k - 1);
  } else if (itemCount > dc) {
    for (uint32_t k = len - dc; k > start; --k) Move(o, k + dc - 1, k + itemCount - 1);
  }
  for (uint32_t i = 0; i < itemCount; ++i) Put(o, start + i, &args[2 + i]);
  PutLength(o, double(len) - dc + itemCount);
}

// ---------------------------------------------------------------------------
// Searching

void JS_Array_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  ZRObjectBase* store = ThisObject(self) != nullptr ? JS_Elements(ThisObject(self)) : nullptr;
  if (store == nullptr || store->slotCount == 0) return;
  const RValue* search = JS_Arg(argc, args, 0);
  for (auto i = uint32_t(argc > 1 ? Arg_Int32(args, 1) : 0); i < uint32_t(store->slotCount); ++i) {
    if (JS_StrictEquals(&store->slots[i], search)) {
      ResultReal(result, i);
      return;
    }
  }
}

void JS_Array_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  ZRObjectBase* store = ThisObject(self) != nullptr ? JS_Elements(ThisObject(self)) : nullptr;
  if (store == nullptr || store->slotCount == 0) return;
  const RValue* search = JS_Arg(argc, args, 0);
  int64_t i = store->slotCount - 1;
  if (argc > 1) i = std::min<int64_t>(Arg_Int32(args, 1), i);
  for (; i >= 0; --i) {
    if (JS_StrictEquals(&store->slots[i], search)) {
      ResultReal(result, double(i));
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Sorting

enum class Compared { Ok, NotConvertible, Thrown };

struct Sorter {
  ZRObjectBase* array;
  const RValue* comparefn;  // null: the default order
  Compared failure = Compared::Ok;

  int Compare(const RValue* x, const RValue* y) {
    if (comparefn == nullptr) {
      if (x->IsUndefined()) return 1;
      if (y->IsUndefined()) return -1;
      JSValue a;
      JSValue b;
      for (auto [out, in] : {std::pair{&a, x}, std::pair{&b, y}}) {
        const int32_t code = F_JS_ToString(out->Raw(), in);
        if (code != JS_OK) {
          failure = code == JS_THROWN ? Compared::Thrown : Compared::NotConvertible;
          return 0;
        }
      }
      const int order = std::strcmp(RValue_StringText(a.Raw()), RValue_StringText(b.Raw()));
      return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    JSFunction* f = JS_AsFunction(comparefn);
    if (f == nullptr) {
      failure = Compared::NotConvertible;
      return 0;
    }
    RValue pair[2] = {RValue_MakeUndefined(), RValue_MakeUndefined()};
    JS_Copy(&pair[0], x);
    JS_Copy(&pair[1], y);
    JSValue answer;
    const int32_t code = JS_Call(nullptr, answer.Raw(), f, 2, pair);
    RValue_Destruct(&pair[0]);
    RValue_Destruct(&pair[1]);
    if (code == JS_THROWN) {
      failure = Compared::Thrown;
      return 0;
    }
    const double d = RValue_ToReal(answer.Raw());
    const double whole = std::trunc(d);
    return whole < 0 ? -1 : whole > 0 ? 1 : 0;
  }

  // Slot i of the store as it is now; null when the store no longer has it.
  RValue* Slot(int32_t i) {
    ZRObjectBase* store = JS_Elements(array);
    return store != nullptr && i < store->slotCount && store->slots != nullptr ? &store->slots[i] : nullptr;
  }

  bool Swap(int32_t a, int32_t b) {
    RValue* x = Slot(a);
    RValue* y = Slot(b);
    if (x == nullptr || y == nullptr) return false;
    std::swap(*x, *y);
    return true;
  }

  void Sort(int32_t lo, int32_t hi) {
    if (lo >= hi || failure != Compared::Ok) return;
    if (!Swap(lo, (lo + hi) / 2)) return;
    int32_t last = lo;
    for (int32_t i = lo + 1; i <= hi; ++i) {
      RValue* element = Slot(i);
      RValue* pivot = Slot(lo);
      if (element == nullptr || pivot == nullptr) return;
      // Copies: a script comparator may change the store under us.
      JSValue x(*element);
      JSValue y(*pivot);
      const int order = Compare(x.Raw(), y.Raw());
      if (failure != Compared::Ok) return;
      if (order < 0 && !Swap(++last, i)) return;
    }
    if (!Swap(lo, last)) return;
    Sort(lo, last - 1);
    Sort(last + 1, hi);
  }
};

void JS_Array_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr) return;
  if (argc > 0 && !JS_IsCallable(&args[0])) {
    JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
    return;
  }
  ThisStackScope held(o);
  Sorter sorter{o, argc > 0 ? &args[0] : nullptr};
  ZRObjectBase* store = JS_Elements(o);
  if (store != nullptr) sorter.Sort(0, store->slotCount - 1);
  if (sorter.failure == Compared::NotConvertible) {
    JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    return;
  }
  if (sorter.failure == Compared::Thrown) return;
  JS_SetObjectResult(result, o);
}

// ---------------------------------------------------------------------------
// Iteration

enum class Walk { Every, Some, ForEach, Map, Filter };

void Iterate(Walk kind, const char* name, RValue& result, CInstance* self, int argc, RValue* args) {
  ZRObjectBase* o = ThisObject(self);
  switch (kind) {
    case Walk::Every: ResultBool(result, false); break;
    case Walk::Some: ResultBool(result, true); break;
    case Walk::ForEach: ResultUndefined(result); break;
    case Walk::Map:
    case Walk::Filter: JS_SetObjectResult(result, JS_NewArray(0)); break;
  }
  char message[128];
  if (argc < 1 || !JS_IsCallable(&args[0])) {
    std::snprintf(message, sizeof message, "Could not call comparison function from Array.prototype.%s", name);
    JS_ThrowTypeError(message);
    return;
  }
  if (o == nullptr || JS_Elements(o) == nullptr) return;
  ThisStackScope held(o);
  ZRObjectBase* made = kind == Walk::Map || kind == Walk::Filter ? result.obj : nullptr;
  ThisStackScope heldMade(made);
  ZRObjectBase* thisArg = argc > 1 && JS_IsObject(&args[1]) ? args[1].obj : nullptr;
  const int32_t count = JS_Elements(o)->slotCount;
  std::vector<int32_t> holes;
  for (int32_t i = 0; i < count; ++i) {
    JSValue element;
    if (!StoreElement(o, i, element.Raw())) {
      holes.push_back(i);
      continue;
    }
    JSFunction* f = JS_AsFunction(&args[0]);
    if (f == nullptr) {
      std::snprintf(message, sizeof message, "Type error occurred in function called by Array.prototype.%s", name);
      JS_ThrowTypeError(message);
      return;
    }
    RValue callArgs[3] = {*element.Raw(), RValue_MakeReal(i), JS_ObjectValue(o)};
    JSValue answer;
    if (JS_Call(thisArg, answer.Raw(), f, 3, callArgs) == JS_THROWN) return;
    switch (kind) {
      case Walk::Every:
        if (!JS_ToBoolean(answer.Raw())) return;
        break;
      case Walk::Some:
        if (JS_ToBoolean(answer.Raw())) return;
        break;
      case Walk::ForEach: break;
      case Walk::Map: JS_Array_PutElement(made, i, answer.Raw(), JS_CONFIGURABLE | JS_WRITABLE); break;
      case Walk::Filter:
        if (JS_ToBoolean(answer.Raw())) {
          JS_Array_PutElement(made, JS_ElementCount(made), element.Raw(), JS_CONFIGURABLE | JS_WRITABLE);
        }
        break;
    }
  }
  if (kind == Walk::Every) ResultBool(result, true);
  if (kind == Walk::Some) ResultBool(result, false);
  if (kind == Walk::Map) {
    // Holes of the source stay holes in the result, also at its end.
    ZRObjectBase* store = JS_Elements(made);
    RValue undefined = RValue_MakeUndefined();
    if (count > 0 && store->slotCount < count) JS_Array_SetElement(store, uint32_t(count - 1), &undefined);
    for (int32_t h : holes) {
      if (h < store->slotCount) JS_Release(&store->slots[h]);
    }
  }
}

void JS_Array_every(RValue& r, CInstance* s, CInstance*, int c, RValue* a) {
  Iterate(Walk::Every, "every", r, s, c, a);
}
void JS_Array_some(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Iterate(Walk::Some, "some", r, s, c, a); }
void JS_Array_forEach(RValue& r, CInstance* s, CInstance*, int c, RValue* a) {
  Iterate(Walk::ForEach, "forEach", r, s, c, a);
}
void JS_Array_map(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Iterate(Walk::Map, "map", r, s, c, a); }
void JS_Array_filter(RValue& r, CInstance* s, CInstance*, int c, RValue* a) {
  Iterate(Walk::Filter, "filter", r, s, c, a);
}

void Reduce(bool fromRight, RValue& result, CInstance* self, int argc, RValue* args) {
  const char* name = fromRight ? "reduceRight" : "reduce";
  char message[128];
  if (argc < 1 || !JS_IsCallable(&args[0])) {
    std::snprintf(message, sizeof message, "Could not call comparison function from Array.prototype.%s", name);
    JS_ThrowTypeError(message);
    return;
  }
  ZRObjectBase* o = ThisObject(self);
  if (o == nullptr || JS_Elements(o) == nullptr) return;
  ThisStackScope held(o);
  const int32_t count = JS_Elements(o)->slotCount;
  JSValue accumulator;
  int32_t k = fromRight ? count - 1 : 0;
  const int32_t step = fromRight ? -1 : 1;
  if (argc > 1) {
    JS_Copy(accumulator.Raw(), &args[1]);
  } else {
    if (count == 0 || !StoreElement(o, k, accumulator.Raw())) {
      // Nothing to start from.
      std::snprintf(message, sizeof message, "Reduce of empty array with no initial value in Array.prototype.%s", name);
      JS_ThrowTypeError(message);
      return;
    }
    k += step;
  }
  for (; k >= 0 && k < count; k += step) {
    JSValue element;
    if (!StoreElement(o, k, element.Raw())) continue;
    JSFunction* f = JS_AsFunction(&args[0]);
    if (f == nullptr) {
      std::snprintf(message, sizeof message, "Type error occurred in function called by Array.prototype.%s", name);
      JS_ThrowTypeError(message);
      return;
    }
    RValue callArgs[4] = {*accumulator.Raw(), *element.Raw(), RValue_MakeReal(k), JS_ObjectValue(o)};
    JSValue answer;
    if (JS_Call(nullptr, answer.Raw(), f, 4, callArgs) == JS_THROWN) return;
    JS_Copy(accumulator.Raw(), answer.Raw());
  }
  JS_Copy(&result, accumulator.Raw());
}

void JS_Array_reduce(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Reduce(false, r, s, c, a); }
void JS_Array_reduceRight(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Reduce(true, r, s, c, a); }

}  // namespace

void JS_Array_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* prototype = JS_NewPrototypeObject("[[Array]]", known.objectPrototype);
  ThisStackScope held(prototype);
  known.arrayPrototype = prototype;
  // clang-format off
  static const JSMethodSpec kMethods[] = {
      {"toString", 0, JS_Array_toString}, {"toLocaleString", 0, JS_Array_toLocaleString},
      {"concat", 1, JS_Array_concat},     {"join", 0, JS_Array_join},
      {"pop", 0, JS_Array_pop},           {"push", 1, JS_Array_push},
      {"reverse", 0, JS_Array_reverse},   {"shift", 0, JS_Array_shift},
      {"slice", 2, JS_Array_slice},       {"sort", 1, JS_Array_sort},
      {"splice", 2, JS_Array_splice},     {"unshift", 1, JS_Array_unshift},
      {"indexOf", 1, JS_Array_indexOf},   {"lastIndexOf", 1, JS_Array_lastIndexOf},
      {"every", 1, JS_Array_every},       {"some", 1, JS_Array_some},
      {"forEach", 1, JS_Array_forEach},   {"map", 1, JS_Array_map},
      {"filter", 1, JS_Array_filter},     {"reduce", 1, JS_Array_reduce},
      {"reduceRight", 1, JS_Array_reduceRight},
  };
  // clang-format on
  JS_AddMethods(prototype, kMethods);

  JSFunction* constructor = JS_NewBuiltinFunction(JS_Array_Construct, 0, false);
  constructor->construct = JS_Array_ConstructHook;
  JS_AddMethod(constructor, "isArray", JS_Array_isArray, 0, 0);
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, 0);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("Array"), constructor, 0);
}
