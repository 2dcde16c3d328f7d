// The one JSON reader: a walk of a json-c document that hands each container
// and null to a builder (files/json.h) and makes the scalars itself, so that
// json_decode and the object-script runtime's JSON.parse read numbers,
// booleans and strings alike. The parser's depth limit bounds the walk.
#include <json-c/json.h>

#include "core/value.h"
#include "files/json.h"

namespace {

// False when the builder leaves a null member or element out.
bool ReadValue(json_object* json, JsonBuilder& builder, RValue* out, bool inObject) {
  switch (json_object_get_type(json)) {
    case json_type_object:
      builder.MakeObject(out, [&](JsonBuilder::Container object) { JSON_ReadMembers(json, builder, object); });
      return true;
    case json_type_array: {
      const size_t length = json_object_array_length(json);
      builder.MakeArray(out, length, [&](JsonBuilder::Container array) {
        for (size_t i = 0; i < length; ++i) {
          RValue element = RValue_MakeUndefined();
          if (ReadValue(json_object_array_get_idx(json, i), builder, &element, false))
            builder.AddElement(array, i, &element);
          RValue_FreeToUndefined(&element);
        }
      });
      return true;
    }
    case json_type_null: return builder.MakeNull(out, inObject);
    default:
      RValue_Destruct(out);
      JSON_ValueToRValue(json, out);
      return true;
  }
}

}  // namespace

void JSON_Read(json_object* json, JsonBuilder& builder, RValue* out) { ReadValue(json, builder, out, false); }

void JSON_ReadMembers(json_object* object, JsonBuilder& builder, JsonBuilder::Container into) {
  json_object_object_foreach(object, name, member) {
    RValue value = RValue_MakeUndefined();
    if (ReadValue(member, builder, &value, true)) builder.AddMember(into, name, &value);
    RValue_FreeToUndefined(&value);
  }
}

void JSON_ValueToRValue(json_object* json, RValue* out) {
  *out = RValue_MakeReal(0);
  switch (json_object_get_type(json)) {
    case json_type_boolean: out->real = json_object_get_boolean(json) ? 1 : 0; break;
    case json_type_double: out->real = json_object_get_double(json); break;
    case json_type_int:
      // Both signs of 64-bit integers, as near as a real comes.
      if (json_object_get_int64(json) == INT64_MAX) out->real = double(json_object_get_uint64(json));
      else out->real = double(json_object_get_int64(json));
      break;
    case json_type_string:
      // json-c has already made a lone surrogate escape U+FFFD, sound for
      // the runner's UTF-8 strings. Those strings end at their first NUL by
      // design (builtins hand text on as C strings), so an escaped NUL ends
      // the string here.
      *out = RValue_MakeUndefined();
      RValue_CreateString(out, json_object_get_string(json));
      break;
    default: out->kind = VALUE_UNDEFINED; break;
  }
}
