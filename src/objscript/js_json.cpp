// The JSON object: parse and stringify through json-c.
#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/builtin_result.h"
#include "core/string_ref.h"
#include "core/this_stack.h"
#include "js_runtime.h"

namespace {

// ---------------------------------------------------------------------------
// JSON values to script values

void ToValue(json_object* j, RValue* out);

void ObjectToValue(json_object* j, RValue* out) {
  ZRObjectBase* object = JS_NewObject();
  ThisStackScope held(object);
  RValue_Destruct(out);
  *out = JS_ObjectValue(object);
  json_object_object_foreach(j, name, member) {
    JSValue value;
    ToValue(member, value.Raw());
    JS_SetOwn(object, JS_Id(name), value.Raw(), JS_ALL_ATTRIBUTES);
  }
}

void ArrayToValue(json_object* j, RValue* out) {
  const auto n = int32_t(json_object_array_length(j));
  ZRObjectBase* array = JS_NewArray(n);
  ThisStackScope held(array);
  RValue_Destruct(out);
  *out = JS_ObjectValue(array);
  for (int32_t i = 0; i < n; ++i) {
    JSValue value;
    ToValue(json_object_array_get_idx(j, size_t(i)), value.Raw());
    JS_Array_SetElement(JS_Elements(array), uint32_t(i), value.Raw());
  }
}

void ToValue(json_object* j, RValue* out) {
  switch (j != nullptr ? json_object_get_type(j) : json_type_null) {
    case json_type_object:
      ObjectToValue(j, out);
      return;
    case json_type_array:
      ArrayToValue(j, out);
      return;
    case json_type_null:
      RValue_FreeToUndefined(out);
      return;
    case json_type_boolean:
      RValue_AssignReal(out, json_object_get_boolean(j) ? 1.0 : 0.0);
      return;
    case json_type_double:
    case json_type_int:
      RValue_AssignReal(out, json_object_get_double(j));
      return;
    case json_type_string:
      JS_SetText(out, json_object_get_string(j));
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Script values to JSON values

// Objects being written, so that one that contains itself ends as null.
using Open = std::set<const ZRObjectBase*>;

json_object* FromValue(const RValue* v, Open* open);

json_object* FromObject(ZRObjectBase* object, Open* open) {
  if (!open->insert(object).second) return nullptr;
  json_object* result = nullptr;
  if (JS_IsClass(object, "Array")) {
    // An array's elements are not enumerable: written as a JSON array.
    result = json_object_new_array();
    ZRObjectBase* store = JS_Elements(object);
    const int32_t count = store != nullptr ? store->slotCount : 0;
    for (int32_t i = 0; i < count; ++i) {
      const RValue* element = &store->slots[i];
      json_object_array_add(result, JS_IsUnset(element) ? nullptr : FromValue(element, open));
    }
  } else {
    result = json_object_new_object();
    JSPropertyIterator it;
    JS_PropertyIterator_Init(&it, object, JS_ENUMERABLE);
    JSValue name;
    while (JS_PropertyIterator_Next(&it, name.Raw())) {
      JSValue value;
      JS_GetProperty(object, value.Raw(), JS_IdOfText(name.Raw()));
      if (JS_IsAccessorPair(value.Raw()) || JS_IsCallable(value.Raw())) continue;
      json_object_object_add(result, RValue_StringText(name.Raw()), FromValue(value.Raw(), open));
    }
  }
  open->erase(object);
  return result;
}

json_object* FromValue(const RValue* v, Open* open) {
  switch (v->Kind()) {
    case VALUE_REAL: {
      char text[64];
      std::snprintf(text, sizeof text, "%lf", v->real);
      return json_object_new_double_s(v->real, text);
    }
    case VALUE_STRING: {
      const char* text = RValue_StringText(v);
      return json_object_new_string(text != nullptr ? text : "");
    }
    case VALUE_INT32:
      return json_object_new_int(v->i32);
    case VALUE_INT64:
      return json_object_new_int64(v->i64);
    case VALUE_BOOL:
      return json_object_new_boolean(v->real != 0.0);
    case VALUE_PTR:
      // Never an address: files and peers must not learn the process's memory.
      return json_object_new_string("0000000000000000");
    case VALUE_OBJECT:
      return v->obj != nullptr ? FromObject(v->obj, open) : nullptr;
    default:  // undefined, null and the rest
      return nullptr;
  }
}

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  JSValue text;
  const int32_t code = F_JS_ToString(text.Raw(), JS_Arg(argc, args, 0));
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* t = RValue_StringText(text.Raw());
  const std::string input = t != nullptr ? t : "";
  json_tokener* tokener = json_tokener_new();
  // The terminator goes in too: it ends a number at the end of the text.
  json_object* parsed = json_tokener_parse_ex(tokener, input.c_str(), int(input.size()) + 1);
  const json_tokener_error error = json_tokener_get_error(tokener);
  const size_t offset = json_tokener_get_parse_end(tokener);
  json_tokener_free(tokener);
  if (offset < input.size()) {
    json_object_put(parsed);
    char message[128];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  int(offset));
    JS_ThrowSyntaxError(message);
    return;
  }
  if (error != json_tokener_success) {
    json_object_put(parsed);
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  ToValue(parsed, &result);
  json_object_put(parsed);
}

void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Open open;
  json_object* j = FromValue(JS_Arg(argc, args, 0), &open);
  ResultText(result, json_object_to_json_string(j));
  json_object_put(j);
}

}  // namespace

void JS_JSON_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* json = JS_NewPrototypeObject("JSON", known.objectPrototype);
  ThisStackScope held(json);
  static const JSMethodSpec kMethods[] = {
      {"parse", 0, JS_JSON_parse},
      {"stringify", 0, JS_JSON_stringify},
  };
  JS_AddMethods(json, kMethods);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("JSON"), json, 0);
}
