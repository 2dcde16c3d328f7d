// JSON text to and from data-structure maps and lists, through json-c. Shared
// by the json builtins and the secure map files.
#pragma once

#include <cstdint>
#include <string>

struct json_object;
struct RValue;

// The map's JSON text; false (text untouched) for an invalid id. Takes the
// data-structure lock.
bool JSON_EncodeMapToText(int32_t mapId, std::string* text);
// Parses `text` (one JSON object). With mapId < 0 the members go into a new
// map whose id is returned; with a valid id they are added to that map and
// -1 is returned. A parse error gives -1.
int32_t JSON_DecodeTextToMap(const char* text, int32_t mapId);

// A new JSON value for a script value (null pointer: JSON null). The one
// writer of script values: json_encode, the secure map files and the
// object-script runtime's JSON.stringify all write through it. Takes the
// data-structure lock.
json_object* JSON_CreateFromValue(const RValue* value);

// How JSON text is laid out: json_encode's compact form, or json-c's spaced
// default, the form of the object-script runtime's JSON.stringify (which also
// writes "/" as "\/").
enum class JsonLayout { Compact, Spaced };
// The JSON text of a script value ("null" for one JSON cannot hold).
std::string JSON_ValueToText(const RValue* value, JsonLayout layout);
// JSON null, boolean, number or string as a script value (a boolean as the
// real 1 or 0, a number as a real, a string as a string), written into raw
// storage.
void JSON_ValueToRValue(json_object* json, RValue* out);
