// The JSON object: parse through json-c and the runner's JSON reader,
// stringify through its JSON writer (files/json.h).
#include <json-c/json.h>

#include <cstdio>
#include <string>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "files/json.h"
#include "js_runtime.h"

namespace {

// The object-script side of the runner's JSON reader: an object becomes an
// ordinary object, an array an array, each held on the this-stack while it
// is filled; null is undefined.
class ScriptValueBuilder final : public JsonBuilder {
 public:
  void MakeObject(RValue* out, const Fill& fill) override { Make(JS_NewObject(), out, fill); }
  void MakeArray(RValue* out, size_t length, const Fill& fill) override {
    Make(JS_NewArray(int32_t(length)), out, fill);
  }
  void AddMember(Container object, const char* name, RValue* value) override {
    JS_SetOwn(static_cast<ZRObjectBase*>(object), JS_Id(name), value, JS_ALL_ATTRIBUTES);
  }
  void AddElement(Container array, size_t index, RValue* value) override {
    JS_Array_SetElement(JS_Elements(static_cast<ZRObjectBase*>(array)), uint32_t(index), value);
  }
  bool MakeNull(RValue* out, bool) override {
    RValue_FreeToUndefined(out);
    return true;
  }

 private:
  static void Make(ZRObjectBase* container, RValue* out, const Fill& fill) {
    ThisStackScope held(container);
    RValue_Destruct(out);
    *out = JS_ObjectValue(container);
    fill(container);
  }
};

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  JSValue text;
  const int32_t code = F_JS_ToString(text.Raw(), JS_Arg(argc, args, 0));
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* t = RValue_StringText(text.Raw());
  const std::string input = t != nullptr ? t : "";
  // The standard's grammar, as ECMAScript's JSON.parse reads it.
  const JsonParse parse = JSON_Parse(input, JsonSyntax::Exact);
  if (!parse.ok && parse.end < input.size()) {
    char message[128];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  int(parse.end));
    JS_ThrowSyntaxError(message);
    return;
  }
  if (!parse.ok) {
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  ScriptValueBuilder builder;
  JSON_Read(parse.value, builder, &result);
  json_object_put(parse.value);
}

// Through the runner's one JSON writer, in json-c's spaced layout. Reals are
// written as that writer writes them, NaN and Infinity as json-c's words
// (not ECMAScript's null), so JSON.parse refuses such a text back.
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
