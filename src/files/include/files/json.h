// JSON text to and from data-structure maps and lists, through json-c. Shared
// by the json builtins and the secure map files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct json_object;
struct RValue;

// How strictly a text is read as JSON. Both refuse trailing commas,
// comments, trailing text and "01". Permissive (json_decode and the map
// files) is json-c's strict mode as it stands, which also takes NaN,
// Infinity, "-01", "01.5", "1." and raw control characters in strings;
// Exact (JSON.parse) takes only the standard's grammar.
enum class JsonSyntax { Permissive, Exact };
struct JsonParse {
  json_object* value = nullptr;  // the document, the caller's to release
  bool ok = false;               // one whole value, then only white space
  size_t end = 0;                // where reading stopped (a byte offset)
};
// How deep values may nest in a text the readers take: each array or object
// is a level, and so is the value innermost (an empty array or object, or a
// member's or element's scalar). json-c's
// own limit (32) refused files that json_encode, which has no limit, wrote
// from a game's nested maps and lists. This is far past any real save, and
// low enough that the walks that recurse over a parsed document (the readers
// here, json-c's release and writer) stay well within a thread's stack, even
// with AddressSanitizer's larger frames.
inline constexpr int kJsonDepthLimit = 512;
// Parses the whole of `text` as one JSON value. Integers beyond 64 bits read
// as the nearest real (an infinity past the reals) and "-0" as the real -0,
// as JavaScript reads them. Nesting deeper than kJsonDepthLimit is an error
// where it goes past.
JsonParse JSON_Parse(std::string_view text, JsonSyntax syntax);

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

// What the one JSON reader makes a document into: data-structure maps and
// lists for json_decode, objects and arrays for the object-script runtime's
// JSON.parse. The reader walks the document depth first in its own order
// and makes booleans, numbers and strings itself (as JSON_ValueToRValue
// does); containers and null are the builder's. Every value is made into a
// live script value (released before it is written) that stays the
// reader's: the builder copies what it keeps.
class JsonBuilder {
 public:
  // The builder's own handle of a container it made, passed back to its adds.
  using Container = void*;
  // Adds the members or elements of a new container, in order.
  using Fill = std::function<void(Container)>;

  // A new object into `out`, kept alive while `fill` adds its members.
  virtual void MakeObject(RValue* out, const Fill& fill) = 0;
  // A new array of `length` elements into `out`, kept alive while `fill`
  // adds them.
  virtual void MakeArray(RValue* out, size_t length, const Fill& fill) = 0;
  virtual void AddMember(Container object, const char* name, RValue* value) = 0;
  virtual void AddElement(Container array, size_t index, RValue* value) = 0;
  // JSON null into `out`; false leaves it out of the object (`inObject`) or
  // array it stands in.
  virtual bool MakeNull(RValue* out, bool inObject) = 0;

 protected:
  ~JsonBuilder() = default;
};

// The JSON value `json` (a null pointer is JSON null) made into `out`.
void JSON_Read(json_object* json, JsonBuilder& builder, RValue* out);
// The members of the JSON object `object` added to a container the builder
// made or holds.
void JSON_ReadMembers(json_object* object, JsonBuilder& builder, JsonBuilder::Container into);
