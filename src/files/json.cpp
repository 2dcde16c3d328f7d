// JSON encoding and decoding of maps and lists, and the json builtins.
//
// Encoding is the one writer of script values as JSON, for json_encode, the
// secure map files and the object-script runtime's JSON.stringify alike.
// Numbers: reals are written with six decimals whatever the process locale,
// int32 values as integers and int64 values as whole 64-bit integers (never
// cut to 32 bits). Non-finite reals are written as NaN, Infinity and
// -Infinity, which json-c and Python both read back.
#include "files/json.h"

#include <json-c/json.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "core/program.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files_internal.h"

using namespace files_detail;

namespace {

// Structures on the path being encoded: a structure that contains itself is
// written as null where it comes back.
struct EncodeState {
  std::set<std::pair<int, int64_t>> open;
  std::set<const ZRObjectBase*> openObjects;
};

json_object* FromValue(const RValue* v, EncodeState* state);

// A real as json-c's "%lf" writes it, for every writer alike. NaN and the
// infinities keep json-c's words rather than ECMAScript's null: json_encode's
// files are read back by json_decode, which takes them, and JSON.stringify
// writes what this shared writer writes (so the exact JSON.parse refuses a
// text holding them).
std::string RealText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

json_object* FromMap(const CDS_Map* map, EncodeState* state) {
  json_object* obj = json_object_new_object();
  map->ForEach([&](const CDS_MapEntry* e) {
    std::string key;
    if (e->key.Kind() == VALUE_STRING) {
      const char* t = RValue_StringText(&e->key);
      key = t != nullptr ? t : "";
    } else if (e->key.Kind() == VALUE_REAL) {
      const double x = e->key.real;
      const int64_t n = std::isnan(x) ? 0 : x >= 9.2e18 ? INT64_MAX : x <= -9.2e18 ? INT64_MIN : int64_t(x);
      key = std::to_string(n);
    } else {
      return;
    }
    json_object_object_add(obj, key.c_str(), FromValue(&e->value, state));
  });
  return obj;
}

json_object* FromList(const CDS_List* list, EncodeState* state) {
  json_object* arr = json_object_new_array();
  for (int i = 0; i < list->Size(); ++i) json_object_array_add(arr, FromValue(list->GetItem(i), state));
  return arr;
}

json_object* FromArray(const ArrayRef* a, EncodeState* state) {
  json_object* arr = json_object_new_array();
  if (a == nullptr) return arr;
  for (int32_t r = 0; r < a->rowCount; ++r)
    for (int32_t c = 0; c < a->rows[r].length; ++c) json_object_array_add(arr, FromValue(&a->rows[r].items[c], state));
  return arr;
}

// An object of the object-script runtime, through what the runtime says its
// members are.
struct ObjectWriter {
  EncodeState* state;
  json_object* container = nullptr;

  static void Member(void* context, const char* name, const RValue* value) {
    auto* self = static_cast<ObjectWriter*>(context);
    if (self->container == nullptr)
      self->container = name != nullptr ? json_object_new_object() : json_object_new_array();
    json_object* json = value != nullptr ? FromValue(value, self->state) : nullptr;
    if (name != nullptr) json_object_object_add(self->container, name, json);
    else json_object_array_add(self->container, json);
  }
};

json_object* FromObject(ZRObjectBase* object, EncodeState* state) {
  const auto members = ObjectScript_Hooks().jsonMembers;
  if (members == nullptr || !state->openObjects.insert(object).second) return nullptr;
  ObjectWriter writer{state};
  const bool isArray = members(object, ObjectWriter::Member, &writer);
  state->openObjects.erase(object);
  if (writer.container == nullptr) return isArray ? json_object_new_array() : json_object_new_object();
  return writer.container;
}

json_object* FromValue(const RValue* v, EncodeState* state) {
  if (v->kind & KIND_MARK_MAP) {
    const int64_t id = int64_t(v->real);
    CDS_Map* map = DS_MapTable().Get(id);
    if (map == nullptr || !state->open.insert({1, id}).second) return nullptr;
    json_object* o = FromMap(map, state);
    state->open.erase({1, id});
    return o;
  }
  if (v->kind & KIND_MARK_LIST) {
    const int64_t id = int64_t(v->real);
    CDS_List* list = DS_ListTable().Get(id);
    if (list == nullptr || !state->open.insert({2, id}).second) return nullptr;
    json_object* o = FromList(list, state);
    state->open.erase({2, id});
    return o;
  }
  switch (v->Kind()) {
    case VALUE_REAL: {
      const std::string text = RealText(v->real);
      return json_object_new_double_s(v->real, text.c_str());
    }
    case VALUE_STRING: {
      const char* t = RValue_StringText(v);
      return json_object_new_string(t != nullptr ? t : "");
    }
    case VALUE_ARRAY: return FromArray(v->arr, state);
    case VALUE_PTR:
      // A pointer keeps its kind (a string) but never its address: files and
      // peers must not learn where this process keeps its memory.
      return json_object_new_string("0000000000000000");
    case VALUE_INT32: return json_object_new_int(v->i32);
    case VALUE_INT64: return json_object_new_int64(v->i64);
    case VALUE_BOOL: return json_object_new_boolean(v->real != 0.0);
    case VALUE_OBJECT: return v->obj != nullptr ? FromObject(v->obj, state) : nullptr;
    default:  // undefined, null and the rest
      return nullptr;
  }
}

// json-c's text of a tree (of null: "null"), which is then released.
std::string TextOf(json_object* json, JsonLayout layout) {
  const int flags = layout == JsonLayout::Compact ? JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE
                                                  : JSON_C_TO_STRING_SPACED;
  std::string text = json_object_to_json_string_ext(json, flags);
  json_object_put(json);
  return text;
}

// ===========================================================================
// Decoding

// The data-structure side of the reader: an object becomes a map and an
// array a list, each made under the data-structure lock and held in its
// parent with its nesting mark. A null member is left out of its map; a
// null element is the real 0.
class StructureBuilder final : public JsonBuilder {
 public:
  void MakeObject(RValue* out, const Fill& fill) override {
    DSLockGuard hold;
    const int32_t id = DS_MapCreate();
    fill(DS_MapTable().Get(id));
    SetMarked(out, id, KIND_MARK_MAP);
  }
  void MakeArray(RValue* out, size_t, const Fill& fill) override {
    DSLockGuard hold;
    const int32_t id = DS_ListCreate();
    fill(DS_ListTable().Get(id));
    SetMarked(out, id, KIND_MARK_LIST);
  }
  void AddMember(Container object, const char* name, RValue* value) override {
    RValue key;
    RValue_CreateString(&key, name);
    // A repeated member keeps its first value; the nested structure of a
    // refused one would be lost, so it goes.
    if (!static_cast<CDS_Map*>(object)->Add(&key, value) && (value->kind & (KIND_MARK_LIST | KIND_MARK_MAP)))
      DS_DestroyNested(value);
    RValue_Destruct(&key);
  }
  void AddElement(Container array, size_t, RValue* value) override { static_cast<CDS_List*>(array)->Add(value); }
  bool MakeNull(RValue* out, bool inObject) override {
    if (inObject) return false;
    RValue_Destruct(out);
    *out = RValue_MakeReal(0);
    return true;
  }

 private:
  static void SetMarked(RValue* out, int32_t id, uint32_t mark) {
    RValue_Destruct(out);
    *out = RValue_MakeReal(id);
    out->kind |= mark;
  }
};

// A new map of the JSON object `obj`; its id.
int32_t ObjectToMap(json_object* obj) {
  StructureBuilder builder;
  RValue map = RValue_MakeUndefined();
  JSON_Read(obj, builder, &map);
  return int32_t(map.real);
}

// The whole text as one JSON value, json-c's strict mode; null on error.
// json_decode keeps that mode's extras ("-01", "1.", NaN, raw control
// characters) that the exact syntax refuses: files a game stored and texts
// the server sends may hold them, and they read today.
json_object* Parse(const std::string& text) {
  const JsonParse parse = JSON_Parse(text, JsonSyntax::Permissive);
  return parse.ok ? parse.value : nullptr;
}

std::string Wrap(const char* format, const std::string& text) {
  std::string out;
  const std::string f = format;
  const size_t at = f.find("%s");
  return f.substr(0, at) + text + f.substr(at + 2);
}

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  std::string text;
  if (!JSON_EncodeMapToText(Arg_Int32(args, 0), &text)) text.clear();
  ResultText(result, text);
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  std::string text;
  if (argc > 0 && args[0].Kind() == VALUE_STRING) {
    const char* t = RValue_StringText(&args[0]);
    text = t != nullptr ? t : "";
  } else {
    text = "{ \"default\" : \"" + FormatFixed(Arg_Real(args, 0), 2, 0) + "\" }";
  }
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  const char head = first == std::string::npos ? 0 : text[first];
  const char tail = last == std::string::npos ? 0 : text[last];
  if (head != '{' || tail != '}') {
    if (head == '[' && tail == ']') text = Wrap("{ \"default\" : %s }", text);
    else text = Wrap("{ \"default\" : \"%s\" }", text);
  }
  json_object* obj = Parse(text);
  if (obj == nullptr) obj = Parse(Wrap("{ \"default\" : \"%s\" }", text));
  if (obj == nullptr || json_object_get_type(obj) != json_type_object) {
    json_object_put(obj);
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, ObjectToMap(obj));
  json_object_put(obj);
}

}  // namespace

json_object* JSON_CreateFromValue(const RValue* value) {
  EncodeState state;
  DSLockGuard hold;
  return FromValue(value, &state);
}

std::string JSON_ValueToText(const RValue* value, JsonLayout layout) {
  return TextOf(JSON_CreateFromValue(value), layout);
}

bool JSON_EncodeMapToText(int32_t mapId, std::string* text) {
  DSLockGuard hold;
  CDS_Map* map = DS_MapTable().Get(mapId);
  if (map == nullptr) return false;
  EncodeState state;
  state.open.insert({1, mapId});
  *text = TextOf(FromMap(map, &state), JsonLayout::Compact);
  return true;
}

int32_t JSON_DecodeTextToMap(const char* text, int32_t mapId) {
  if (text == nullptr) return -1;
  json_object* obj = Parse(text);
  if (obj == nullptr || json_object_get_type(obj) != json_type_object) {
    json_object_put(obj);
    return -1;
  }
  int32_t result = -1;
  if (mapId < 0) {
    result = ObjectToMap(obj);
  } else {
    DSLockGuard hold;
    StructureBuilder builder;
    if (CDS_Map* map = DS_MapTable().Get(mapId)) JSON_ReadMembers(obj, builder, map);
  }
  json_object_put(obj);
  return result;
}

namespace files_detail {

void RegisterJsonBuiltins() {
  static const BuiltinSpec kJsonBuiltins[] = {
      {"json_encode", F_JsonEncode, 1, false},
      {"json_decode", F_JsonDecode, 1, false},
  };
  Builtin_RegisterTable(kJsonBuiltins);
}

}  // namespace files_detail
