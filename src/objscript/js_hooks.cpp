// The hook builtins of object code (registered for every game) and the
// global "resource" object.
#include "js_hooks.h"

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"
#include "objscript/objscript.h"

namespace {

constexpr const char* kForInImbalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

const char* FirstArgText(int argc, RValue* args, JSValue* holder) {
  if (argc < 1) return "";
  if (F_JS_ToString(holder->Raw(), &args[0]) != JS_OK) return "";
  const char* text = RValue_StringText(holder->Raw());
  return text != nullptr ? text : "";
}

void F_Print(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  JSValue text;
  DebugConsole()->Output("%s\n", FirstArgText(argc, args, &text));
}

void F_Fail(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  JSValue text;
  RuntimeError("%s", FirstArgText(argc, args, &text));
}

void F_TypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue unset = JS_Unset();
  ResultText(result, JS_TypeOfName(argc > 0 ? &args[0] : &unset));
}

void F_Delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc > 0) RValue_FreeToUndefined(&args[0]);
  ResultUndefined(result);
}

void F_This(RValue& result, CInstance* self, CInstance*, int, RValue*) { JS_SetObjectResult(result, JS_Self(self)); }
void F_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) { JS_SetObjectResult(result, JS_Self(other)); }
void F_Null(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_Destruct(&result);
  result = JS_Null();
}
void F_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) {
  JS_SetObjectResult(result, Variable_GlobalObject());
}

void F_NewQELArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_FreeToUndefined(&result);
  result.kind = VALUE_ARRAY;
  result.arr = ArrayRef_Create(&result);
  for (int i = 0; i < argc; ++i) ArrayRef_SetValue(&result, &args[i], i);
}

void F_NewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* array = JS_NewArray(argc > 8 ? argc : 8);
  ThisStackScope held(array);
  ZRObjectBase* store = JS_Elements(array);
  ThisStackScope heldStore(store);
  for (int i = 0; i < argc; ++i) {
    JS_Copy(&store->slots[i], &args[i]);
    store->slots[i].flags = JS_ALL_ATTRIBUTES;
  }
  store->slotCount = argc;
  JS_SetObjectResult(result, array);
}

void F_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* object = JS_NewObject();
  ThisStackScope held(object);
  for (int i = 0; i + 1 < argc; i += 2) {
    JS_SetOwn(object, JS_IdOfText(&args[i]), &args[i + 1], JS_ALL_ATTRIBUTES);
  }
  JS_SetObjectResult(result, object);
}

void F_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ZRObjectBase* pair = JS_NewAccessorPair();
  auto fill = [&](int slot, int argument) {
    if (argument < argc && JS_IsObject(&args[argument])) {
      pair->slots[slot].obj = args[argument].obj;
      pair->slots[slot].flags = 0;
      pair->slots[slot].kind = VALUE_ACCESSOR;
    }
  };
  fill(JS_ACCESSOR_GETTER, 1);
  fill(JS_ACCESSOR_SETTER, 0);
  JS_SetObjectResult(result, pair);
}

void F_ForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const uint32_t kind = argc > 0 ? args[0].Kind() : VALUE_UNSET;
  if (kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET) {
    ResultUndefined(result);
    return;
  }
  JSValue object;
  if (F_JS_ToObject(object.Raw(), &args[0]) != JS_OK || !JS_IsObject(object.Raw())) {
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  auto* it = new JSPropertyIterator();
  JS_PropertyIterator_Init(it, object->obj, JS_ENUMERABLE);
  it->walkPrototypes = true;
  RValue_FreeToUndefined(&result);
  result.ptr = it;
  result.kind = VALUE_ITERATOR;
}

void F_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || args[0].Kind() != VALUE_ITERATOR || args[0].ptr == nullptr) {
    RuntimeError("%s", kForInImbalance);
    ResultUndefined(result);
    return;
  }
  auto* it = static_cast<JSPropertyIterator*>(args[0].ptr);
  ThisStackScope held(it->object);
  if (!JS_PropertyIterator_Next(it, &result)) ResultUndefined(result);
}

void F_ForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || args[0].IsUndefined()) return;
  if (args[0].Kind() != VALUE_ITERATOR) {
    RuntimeError("%s", kForInImbalance);
    return;
  }
  delete static_cast<JSPropertyIterator*>(args[0].ptr);
  args[0] = RValue_MakeUndefined();
}

const BuiltinSpec kHooks[] = {
    {"$PRINT", F_Print, 1},
    {"$FAIL", F_Fail, 1},
    {"$ERROR", F_Fail, 1},
    {"ERROR", F_Fail, 1},
    {"testFailed", F_Fail, 1},
    {"@@typeof@@", F_TypeOf, 1},
    {"@@new@@", JS_Hook_New, 1},
    // The two deletes act on the caller's own value: it reads undefined after.
    {"@@delete@@", F_Delete, 1, true, BuiltinArguments::kWritten},
    {"@@try_hook@@", JS_Hook_TryHook, 2},
    {"@@try_unhook@@", JS_Hook_TryUnhook, 0},
    {"@@throw@@", JS_Hook_Throw, 1},
    {"@@finish_catch@@", JS_Hook_FinishCatch, 0},
    {"@@finish_finally@@", JS_Hook_FinishFinally, 0},
    {"@@script_ref@@", JS_Hook_ScriptRef, 0},
    {"@@instanceof@@", JS_Hook_InstanceOf, 2},
    {"@@This@@", F_This, 0},
    {"@@Null@@", F_Null, 0},
    {"@@Other@@", F_Other, 0},
    {"@@GlobalScope@@", F_GlobalScope, 0},
    {"@@NewQELArray@@", F_NewQELArray, 0},
    {"@@NewArray@@", F_NewArray, 0},
    {"@@NewObject@@", F_NewObject, 0},
    {"@@NewProperty@@", F_NewProperty, 0},
    {"@@ForInIterator@@", F_ForInIterator, 0},
    {"@@ForInIteratorGetNext@@", F_ForInIteratorGetNext, 0},
    {"@@ForInIteratorDelete@@", F_ForInIteratorDelete, 0, true, BuiltinArguments::kWritten},
};

}  // namespace

void JS_RegisterHooks() { Builtin_RegisterTable(kHooks); }

void JS_SetResourceObject(const JSResourceEntry* entries, size_t count) {
  ZRObjectBase* global = Variable_GlobalObject();
  if (global == nullptr) return;
  ZRObjectBase* resources = JS_NewObject();
  ThisStackScope held(resources);
  for (size_t i = 0; i < count; ++i) {
    RValue index = RValue_MakeReal(entries[i].index);
    JS_SetOwn(resources, JS_Id(entries[i].name), &index, JS_ENUMERABLE);
  }
  JS_SetOwnObject(global, JS_Id("resource"), resources, JS_ENUMERABLE);
}
