// The two JSON readers side by side: json_decode (and the map decoder the
// secure files and the store use) makes data-structure maps and lists,
// JSON.parse makes objects and arrays of the object-script runtime. Python's
// json module says what each document holds; each reader's result is
// written out in one text form and must be what its rules make of that.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ds/containers.h"
#include "ds/ds.h"
#include "files/files.h"
#include "files/json.h"
#include "js_fixture.h"
#include "support/builtin_call.h"
#include "support/python.h"

namespace {

std::string Hex(const char* text) {
  std::string hex;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", *c);
    hex += b;
  }
  return hex;
}

std::string RealForm(double x) {
  char b[64];
  std::snprintf(b, sizeof b, "r:%.17g", x);
  return b;
}

// A value of either reader in one text form: r:<real>, s:<hex bytes>, u for
// undefined; a ds map as M{key=value,...} and an object as
// O{name=value/attributes,...}, both in name order (their own order is their
// hash table's); a ds list as L[...], an array as A<length>[...].
std::string Form(const RValue* v) {
  if (v->kind & KIND_MARK_MAP) {
    const CDS_Map* map = DS_MapTable().Get(int64_t(v->real));
    if (map == nullptr) return "M<dead>";
    std::vector<std::pair<std::string, std::string>> members;
    map->ForEach([&](const CDS_MapEntry* e) { members.emplace_back(Form(&e->key), Form(&e->value)); });
    std::sort(members.begin(), members.end());
    std::string out = "M{";
    for (const auto& [key, value] : members) out += key + "=" + value + ",";
    return out + "}";
  }
  if (v->kind & KIND_MARK_LIST) {
    const CDS_List* list = DS_ListTable().Get(int64_t(v->real));
    if (list == nullptr) return "L<dead>";
    std::string out = "L[";
    for (int i = 0; i < list->Size(); ++i) out += Form(list->GetItem(i)) + ",";
    return out + "]";
  }
  switch (v->Kind()) {
    case VALUE_REAL: return RealForm(v->real);
    case VALUE_STRING: return "s:" + Hex(RValue_StringText(v));
    case VALUE_UNDEFINED: return "u";
    case VALUE_OBJECT: {
      ZRObjectBase* object = v->obj;
      if (JS_IsClass(object, "Array")) {
        ZRObjectBase* store = JS_Elements(object);
        const int32_t count = store != nullptr ? store->slotCount : 0;
        std::string out = "A" + std::to_string(int64_t(ObjectScriptTest::Number(object, "length"))) + "[";
        for (int32_t i = 0; i < count; ++i)
          out += (JS_IsUnset(&store->slots[i]) ? "hole" : Form(&store->slots[i])) + ",";
        return out + "]";
      }
      std::vector<std::string> members;
      JSPropertyIterator it;
      JS_PropertyIterator_Init(&it, object, 0);
      JSValue name;
      while (JS_PropertyIterator_Next(&it, name.Raw())) {
        JSValue value;
        JS_GetProperty(object, value.Raw(), JS_IdOfText(name.Raw()));
        members.push_back(Hex(RValue_StringText(name.Raw())) + "=" + Form(value.Raw()) + "/" +
                          std::to_string(value->flags));
      }
      std::sort(members.begin(), members.end());
      std::string out = "O{";
      for (const std::string& member : members) out += member + ",";
      return out + "}";
    }
    default: return "kind" + std::to_string(v->Kind());
  }
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string MapForm(int32_t id) {
  if (id < 0) return "-1";
  RValue v = RValue_MakeReal(id);
  v.kind |= KIND_MARK_MAP;
  return Form(&v);
}

struct JsonReadersTest : ObjectScriptTest {
  static void SetUpTestSuite() { InitFileFunctions(); }
  void TearDown() override {
    DS_DestroyAll();
    ObjectScriptTest::TearDown();
  }

  // JSON.parse of `text`: the form of its result, or "throws: <message>".
  static std::string Parsed(const std::string& text) {
    JSValue out;
    std::string form;
    const std::string thrown = Thrown([&] {
      ZRObjectBase* json = GlobalObject("JSON");
      JSValue t;
      JS_SetText(t.Raw(), text.c_str());
      if (CallMethod(json, json, "parse", out.Raw(), 1, t.Raw()) == JS_OK) form = Form(out.Raw());
    });
    return thrown == "<nothing thrown>" ? form : "throws: " + thrown;
  }
  // json_decode of `text`: the form of the map it made, or -1.
  static std::string Decoded(const std::string& text) {
    const Value result = CallBuiltin("json_decode", {Value(text.c_str())});
    return MapForm(int32_t(result.Real()));
  }
};

// Documents both readers take, each read as it stands by JSON.parse and as
// the member "v" of an object by json_decode and the map decoder.
std::vector<std::string> Documents() {
  return {
      R"({"a": 1.5, "b": "text", "c": true, "d": false, "e": null})",
      R"([1, null, true, "x", [], {}, [null, [2]], {"k": null, "l": [null]}])",
      R"({"nested": {"list": [1, 2, [3, {"x": "y"}]], "empty": {}, "none": []}})",
      R"("just a string")",
      // Negative zero, alone and inside: the real -0, as JavaScript reads it.
      "-0",
      "-0.0",
      R"([-0, {"k": -0}, 0, -0e0, [-0]])",
      "null",
      "true",
      R"({"int": 42, "neg": -2147483649, "exp": 1e300, "tiny": 0.5e-3, "frac": 0.1})",
      // Integers past a real's exact range, at and past both ends of 64 bits,
      // halfway between two reals (to the even one) and just past halfway.
      R"([9007199254740993, 9223372036854775807, 9223372036854775808, 18446744073709551615,
        18446744073709551616, 123456789012345678901234567890, -9223372036854775808,
        -9223372036854775809, -123456789012345678901234567890, 18446744073709553664,
        18446744073709553665, -36893488147419107328, 1e2, {"k": 99999999999999999999}])",
      // Past the reals: an infinity, as JavaScript reads it.
      "[1" + std::string(400, '0') + ", -1" + std::string(400, '0') + "]",
      R"([1e400, -1e400, 1e-400, 4.9e-324, 1.7976931348623157e308])",
      R"({"unicode": "h\u00e9llo \u4e16\u754c \ud83d\ude00", "raw": "é世😀", "esc": "q\"b\\s/\n\t\u0001"})",
      // Bytes that are not UTF-8, in a name and in a value.
      "{\"\xff\xfe\": \"a\xc3\x28z\", \"over\": \"\xc0\xaf\", \"cut\": \"\xe4\xb8\"}",
      // Repeated names: the last value, in the first one's place.
      R"({"k": 1, "m": 2, "k": [3], "m": null, "k": {"z": 4}})",
      R"({"": "empty name", "__proto__": 1, "length": 2, "0": 3, "constructor": {"a": 1}})",
      // At the parser's depth limit with json_decode's wrapper (the object
      // around, then each array or object and the value innermost a level),
      // so that both readers' walks go as deep as a text may.
      std::string(kJsonDepthLimit - 2, '[') + "\"bottom\"" + std::string(kJsonDepthLimit - 2, ']'),
      std::string(kJsonDepthLimit / 2 - 1, '[') + Repeated("{\"a\": ", kJsonDepthLimit / 2 - 1) + "1" +
          std::string(kJsonDepthLimit / 2 - 1, '}') + std::string(kJsonDepthLimit / 2 - 1, ']'),
  };
}

// What Python's json module reads each document as, in each reader's form
// by its rules: a ds map leaves a null member out, a ds list holds real 0
// for null, the object-script runtime holds undefined; booleans are the
// reals 1 and 0; every number is the nearest real, as JavaScript reads it
// (an integer past the reals an infinity, "-0" the real -0); and a text ends
// at its first NUL (the runner's strings end there).
std::vector<std::pair<std::string, std::string>> PythonForms() {
  std::string docs;
  for (const std::string& doc : Documents()) docs += "  " + testing_support::PythonBytes(doc) + ",\n";
  const std::string out = testing_support::RunPythonProgram(
      "import json, sys\n"
      "sys.setrecursionlimit(20000)  # the forms below recurse at the depth limit\n"
      "docs = [\n" +
      docs +
      "]\n"
      "def real(x):\n"
      "  return 'r:' + '%.17g' % x\n"
      "def text(s):\n"
      "  return s.encode('utf-8', 'surrogateescape').split(b'\\0')[0].hex()\n"
      "def ds(v):\n"
      "  if isinstance(v, dict):\n"
      "    m = sorted(('s:' + text(k), ds(x)) for k, x in v.items() if x is not None)\n"
      "    return 'M{' + ''.join('%s=%s,' % kv for kv in m) + '}'\n"
      "  if isinstance(v, list): return 'L[' + ''.join('%s,' % ('r:0' if x is None else ds(x)) for x in v) + ']'\n"
      "  return scalar(v)\n"
      "def js(v):\n"
      "  if v is None: return 'u'\n"
      "  if isinstance(v, dict): return 'O{' + ''.join(sorted('%s=%s/7,' % (text(k), js(x)) for k, x in v.items())) + '}'\n"
      "  if isinstance(v, list): return 'A%d[' % len(v) + ''.join('%s,' % js(x) for x in v) + ']'\n"
      "  return scalar(v)\n"
      "def scalar(v):\n"
      "  if isinstance(v, bool): return 'r:1' if v else 'r:0'\n"
      "  if isinstance(v, (int, float)): return real(v)\n"
      "  return 's:' + text(v)\n"
      "for d in docs:\n"
      "  v = json.loads(d.decode('utf-8', 'surrogateescape'), parse_int=float)\n"
      "  print(js(v))\n"
      "  print(ds({'v': v}))\n");
  std::vector<std::pair<std::string, std::string>> forms;
  size_t at = 0;
  while (at < out.size()) {
    const size_t js = out.find('\n', at);
    const size_t ds = out.find('\n', js + 1);
    if (js == std::string::npos || ds == std::string::npos) break;
    forms.emplace_back(out.substr(at, js - at), out.substr(js + 1, ds - js - 1));
    at = ds + 1;
  }
  return forms;
}

TEST_F(JsonReadersTest, BothReadersHoldWhatPythonReads) {
  const auto forms = PythonForms();
  const auto documents = Documents();
  ASSERT_EQ(forms.size(), documents.size()) << "Python could not read every document";
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string& doc = documents[i];
    SCOPED_TRACE(doc);
    EXPECT_EQ(Parsed(doc), forms[i].first) << "JSON.parse";
    const std::string member = "{\"v\": " + doc + "}";
    EXPECT_EQ(Decoded(member), forms[i].second) << "json_decode";
    EXPECT_EQ(MapForm(JSON_DecodeTextToMap(member.c_str(), -1)), forms[i].second) << "the map decoder";
    DS_DestroyAll();
  }
}

// What each reader answers where the document is not one both take, or is
// hostile: one row per text, the answers of all three. JSON.parse takes
// only the standard's grammar (as ECMAScript's does); json_decode and the
// map decoder take what json-c's strict mode takes, NaN and Infinity among
// it (json_encode writes them).
struct Answer {
  const char* what;
  std::string text;
  std::string parsed;   // JSON.parse
  std::string decoded;  // json_decode
  std::string mapped;   // the map decoder
};

// The map json_decode makes of a text it cannot read: the text as the
// string member "default".
std::string DefaultEntry(const std::string& text) { return "M{s:" + Hex("default") + "=s:" + Hex(text.c_str()) + ",}"; }

std::string Unexpected(int at) {
  return "throws: JSON.parse - unexpected non-whitespace character at pos " + std::to_string(at) + " of input";
}

const char* const kUnreadable = "throws: JSON.parse - error parsing input data";

std::vector<Answer> AnswerTable() {
  const std::string deep = std::string(kJsonDepthLimit + 1, '[') + std::string(kJsonDepthLimit + 1, ']');
  const std::string deepObjects = Repeated("{\"a\":", kJsonDepthLimit + 1) + "1" +
                                  std::string(kJsonDepthLimit + 1, '}');
  const std::string flood(100000, '[');
  return {
      {"empty", "", kUnreadable, DefaultEntry(""), "-1"},
      {"white space", " \n\t ", kUnreadable, DefaultEntry(" \n\t "), "-1"},
      {"a bare number", "12.5", "r:12.5", DefaultEntry("12.5"), "-1"},
      {"an array text", " [1, null] ", "A2[r:1,u,]", "M{s:" + Hex("default") + "=L[r:1,r:0,],}", "-1"},
      {"trailing text", "{\"a\": 1} x", Unexpected(9), "-1", "-1"},
      {"cut short", "{\"a\": [1, 2", kUnreadable, "-1", "-1"},
      {"a trailing comma", "{\"a\": 1,}", Unexpected(8), "-1", "-1"},
      {"a leading zero", "{\"a\": 01}", Unexpected(7), "-1", "-1"},
      {"a leading zero after a minus", "{\"a\": -01}", Unexpected(8), "M{s:61=r:-1,}", "M{s:61=r:-1,}"},
      {"a point without digits", "{\"a\": 1.}", Unexpected(8), "M{s:61=r:1,}", "M{s:61=r:1,}"},
      {"a number cut at its point", "1.", kUnreadable, DefaultEntry("1."), "-1"},
      {"NaN and Infinity", "{\"a\": NaN, \"b\": -Infinity}", Unexpected(6), "M{s:61=r:nan,s:62=r:-inf,}",
       "M{s:61=r:nan,s:62=r:-inf,}"},
      {"a raw tab in a string", "{\"a\": \"x\ty\"}", Unexpected(8), "M{s:61=s:780979,}", "M{s:61=s:780979,}"},
      {"an error before a fault", "[1, 2,] NaN", Unexpected(6),
       "M{s:" + Hex("default") + "=s:" + Hex("[1, 2,] NaN") + ",}", "-1"},
      {"a huge integer then trailing text", "123456789012345678901234567890 x", Unexpected(31),
       DefaultEntry("123456789012345678901234567890 x"), "-1"},
      {"a NUL escape", "{\"a\": \"x\\u0000y\"}", "O{61=s:78/7,}", "M{s:61=s:78,}", "M{s:61=s:78,}"},
      {"a lone surrogate", "{\"a\": \"\\ud800\"}", "O{61=s:efbfbd/7,}", "M{s:61=s:efbfbd,}", "M{s:61=s:efbfbd,}"},
      {"one past the depth limit", deep, Unexpected(kJsonDepthLimit), "-1", "-1"},
      {"one past the depth limit in an object", "{\"v\": " + deep.substr(1, deep.size() - 2) + "}",
       Unexpected(kJsonDepthLimit + 5), "-1", "-1"},
      {"objects one past the depth limit", deepObjects, Unexpected(5 * kJsonDepthLimit), "-1", "-1"},
      {"a hundred thousand open brackets", flood, Unexpected(kJsonDepthLimit), DefaultEntry(flood), "-1"},
      {"negative zero then trailing text", "[-0] -0", Unexpected(5), DefaultEntry("[-0] -0"), "-1"},
      {"a value, then negative zero", "{}-0", Unexpected(2), DefaultEntry("{}-0"), "-1"},
      {"a quote in a fallback text", "not \"json\"", Unexpected(1), "-1", "-1"},
  };
}

TEST_F(JsonReadersTest, BadAndHostileTextsGetTheirAnswers) {
  for (const Answer& row : AnswerTable()) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Parsed(row.text), row.parsed) << "JSON.parse";
    EXPECT_EQ(Decoded(row.text), row.decoded) << "json_decode";
    EXPECT_EQ(MapForm(JSON_DecodeTextToMap(row.text.c_str(), -1)), row.mapped) << "the map decoder";
    DS_DestroyAll();
  }
}

// Where the standard's grammar is at its edges, JSON.parse takes a text
// exactly when ECMAScript's own JSON.parse (Node.js) does.
TEST_F(JsonReadersTest, JsonParseTakesWhatEcmaScriptTakes) {
  // clang-format off
  const std::vector<std::string> texts = {
      "0", "-0", "-0.0e-0", "1E+2", "1e-2", "10", "-01", "01.5", "00", "1.", "1.e5", "[1.]", ".5", "+1", "1e",
      "1e+", "-", "[-]", "-a", "0x10", "1_0", "NaN", "Infinity", "-Infinity", "nan", "[1,]", "{\"a\":1,}",
      "[1,,2]", "{\"a\" 1}", "{1:2}", "{\"a\":}", "\"a\tb\"", "\"a\\tb\"", "\"\x01\"", "\"\x1f\"", "\"\x7f\"",
      "\"\\u00e9\\ud800\"", "\"\\x\"", "\"\\u12\"", "\"\\'\"", " \t\r\n[1] \n", "[1]\x0b", "\x0c1",
      "\xef\xbb\xbf[1]", "1 2", "[1] x", "{}", "[]", "\"\"", "true", "tru", "nul", "nulll", "True", "/*c*/1",
      "'a'", "123456789012345678901234567890", "-1" + std::string(400, '0'), "1e400", "\"unterminated",
  };
  // clang-format on
  std::string hexes;
  for (const std::string& text : texts) hexes += "  '" + Hex(text.c_str()) + "',\n";
  const std::string out = testing_support::RunNodeProgram(
      "for (const hex of [\n" + hexes +
      "]) {\n"
      "  try { JSON.parse(Buffer.from(hex, 'hex').toString('utf8')); console.log('takes'); }\n"
      "  catch (e) { console.log(e instanceof SyntaxError ? 'refuses' : 'fails'); }\n"
      "}\n");
  std::vector<std::string> verdicts;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    verdicts.push_back(out.substr(at, end - at));
  ASSERT_EQ(verdicts.size(), texts.size()) << "Node.js could not read every text";
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const std::string parsed = Parsed(texts[i]);
    EXPECT_EQ(parsed.rfind("throws: JSON.parse - ", 0) == 0 ? "refuses" : "takes", verdicts[i]) << parsed;
  }
}

// A game's nested maps and lists, `depth` of them in a chain (maps and
// lists taking turns, each with scalars beside the next): the id of the map
// at the top.
int32_t NestedStructure(int depth) {
  int32_t below = -1;
  bool belowIsMap = false;
  for (int level = depth; level >= 1; --level) {
    const bool isMap = level % 2 == 1;
    if (isMap) {
      const int32_t map = DS_MapCreate();
      DS_MapAddReal(map, "n", level + 0.25);
      DS_MapAddString(map, "s", "q\"\\/\xc3\xa9");
      if (below >= 0) DS_MapAddList(map, "down", below);
      below = map;
    } else {
      const int32_t list = DS_ListCreate();
      const Value real = -level, text = "x";
      DS_ListAdd(list, real.get());
      DS_ListAdd(list, text.get());
      if (below >= 0) DS_ListAddMap(list, below);
      below = list;
    }
    belowIsMap = isMap;
  }
  EXPECT_TRUE(belowIsMap);
  return below;
}

// What json_encode writes of a game's nested structures json_decode reads
// back as it was, as deep as the readers' limit allows (the chain, then the
// scalars innermost); one level more is a clean -1 and JSON.parse's
// SyntaxError, with nothing made.
TEST_F(JsonReadersTest, NestedStructuresReadBackWhatJsonEncodeWrote) {
  struct Row {
    int depth;
    bool readsBack;
  };
  for (const Row row : {Row{100, true}, Row{kJsonDepthLimit - 1, true}, Row{kJsonDepthLimit, false}}) {
    SCOPED_TRACE(row.depth);
    const int32_t root = NestedStructure(row.depth);
    const Value text = CallBuiltin("json_encode", {Value(double(root))});
    const std::string encoded = RValue_StringText(text.get());
    const std::string parsed = Parsed(encoded);
    const int32_t decoded = int32_t(CallBuiltin("json_decode", {text}).Real());
    if (row.readsBack) {
      EXPECT_EQ(MapForm(decoded), MapForm(root));
      EXPECT_EQ(parsed.rfind("O{", 0), 0u) << parsed.substr(0, 200);
    } else {
      EXPECT_EQ(decoded, -1);
      EXPECT_EQ(parsed.rfind("throws: JSON.parse - unexpected non-whitespace character at pos ", 0), 0u)
          << parsed.substr(0, 200);
      int32_t maps = 0;
      for (int32_t i = 0; i < DS_MapTable().count; ++i) maps += DS_MapTable().Get(i) != nullptr;
      EXPECT_EQ(maps, (row.depth + 1) / 2) << "only the game's own maps";
    }
    DS_DestroyAll();
  }
}

// Decoding into a map that exists: its members stay, a repeated one keeps
// its first value, and the structures of refused members are not left
// behind in the tables.
TEST_F(JsonReadersTest, DecodingIntoAMapKeepsWhatItHolds) {
  const int32_t id = DS_MapCreate();
  const Value a = "a", one = 1.0;
  DS_MapAdd(id, a.get(), one.get());
  EXPECT_EQ(JSON_DecodeTextToMap(R"({"a": {"x": [1]}, "b": [{"y": 2}], "c": null})", id), -1);
  EXPECT_EQ(MapForm(id), "M{s:61=r:1,s:62=L[M{s:79=r:2,},],}");
  int32_t maps = 0, lists = 0;
  for (int32_t i = 0; i < DS_MapTable().count; ++i) maps += DS_MapTable().Get(i) != nullptr;
  for (int32_t i = 0; i < DS_ListTable().count; ++i) lists += DS_ListTable().Get(i) != nullptr;
  EXPECT_EQ(maps, 2) << "the map and b's inner map";
  EXPECT_EQ(lists, 1) << "b's list";
  EXPECT_EQ(JSON_DecodeTextToMap(R"({"a": 2})", 999), -1) << "no map of that id: nothing made";
  EXPECT_EQ(JSON_DecodeTextToMap(nullptr, -1), -1);
}

}  // namespace
