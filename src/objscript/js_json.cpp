// The JSON object: parse through json-c, stringify through the runner's JSON
// writer (files/json.h).
#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/builtins.h"
#include "core/objects.h"
#include "core/value.h"
#include "files/json.h"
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

// Through the runner's one JSON writer, in json-c's spaced layout.
void JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultText(result, JSON_ValueToText(JS_Arg(argc, args, 0), JsonLayout::Spaced));
}

}  // namespace

bool JS_JsonMembers(ZRObjectBase* object, ObjectJsonMember member, void* context) {
  if (JS_IsClass(object, "Array")) {
    // An array's elements are not enumerable: they are its members.
    ZRObjectBase* store = JS_Elements(object);
    const int32_t count = store != nullptr ? store->slotCount : 0;
    for (int32_t i = 0; i < count; ++i) {
      const RValue* element = &store->slots[i];
      member(context, nullptr, JS_IsUnset(element) ? nullptr : element);
    }
    return true;
  }
  JSPropertyIterator it;
  JS_PropertyIterator_Init(&it, object, JS_ENUMERABLE);
  JSValue name;
  while (JS_PropertyIterator_Next(&it, name.Raw())) {
    JSValue value;
    JS_GetProperty(object, value.Raw(), JS_IdOfText(name.Raw()));
    if (JS_IsAccessorPair(value.Raw()) || JS_IsCallable(value.Raw())) continue;
    member(context, RValue_StringText(name.Raw()), value.Raw());
  }
  return false;
}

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
