// The runner's JSON parse step (JSON_Parse: a scan for the integers json-c
// would misread, then json-c reading the text in place) against json-c's own
// tokener on the same text, so the ratio of the two is the step's cost.
// The text is a save of the kind json_encode writes: about 100 KB of nested
// maps and lists, reals in json-c's six-decimal form, whole numbers, names
// and strings with escapes.
#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/json.h"

namespace {

std::string Real(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", x);
  return text;
}

// A game save: players with their stats, positions and inventories, then a
// world of rooms with their objects, each record a nested map.
const std::string& SaveText() {
  static const std::string text = [] {
    std::string t = "{\"version\":3,\"seed\":1234567890123,\"players\":[";
    uint32_t n = 12345;
    auto next = [&n] { return n = n * 1103515245u + 12345u; };
    for (int p = 0; p < 80; ++p) {
      if (p > 0) t += ",";
      t += "{\"name\":\"player_" + std::to_string(p) + "\",\"level\":" + std::to_string(next() % 100) +
           ",\"hp\":" + Real((next() % 10000) / 7.0) + ",\"pos\":[" + Real((next() % 4096) / 3.0) + "," +
           Real((next() % 4096) / 3.0) + "],\"title\":\"The \\\"Brave\\\" caf\\u00e9 \\/ hero\",\"inventory\":[";
      for (int i = 0; i < 12; ++i) {
        if (i > 0) t += ",";
        t += "{\"id\":" + std::to_string(next() % 5000) + ",\"count\":" + std::to_string(next() % 99) +
             ",\"props\":{\"dur\":" + Real((next() % 1000) / 10.0) +
             ",\"tags\":[\"rare\",\"bound\"],\"new\":" + (next() % 2 ? "true" : "false") + "}}";
      }
      t += "],\"quests\":{\"done\":[1,4,9,16,25],\"active\":null}}";
    }
    t += "],\"rooms\":{";
    for (int r = 0; r < 40; ++r) {
      if (r > 0) t += ",";
      t += "\"room_" + std::to_string(r) + "\":{\"objects\":[";
      for (int o = 0; o < 8; ++o) {
        if (o > 0) t += ",";
        t += "{\"x\":" + Real(double(next() % 2000)) + ",\"y\":" + Real(double(next() % 2000)) +
             ",\"kind\":" + std::to_string(next() % 300) + "}";
      }
      t += "]}";
    }
    return t + "}}";
  }();
  return text;
}

void BM_JsonCTokener(benchmark::State& state) {
  const std::string& text = SaveText();
  for (auto _ : state) {
    json_tokener* tokener = json_tokener_new_ex(kJsonDepthLimit);
    json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
    json_object* value = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()) + 1);
    if (json_tokener_get_error(tokener) != json_tokener_success) state.SkipWithError("json-c refused the text");
    json_tokener_free(tokener);
    json_object_put(value);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_JsonCTokener);

void Parse(benchmark::State& state, JsonSyntax syntax) {
  const std::string& text = SaveText();
  for (auto _ : state) {
    const JsonParse parse = JSON_Parse(text, syntax);
    if (!parse.ok) state.SkipWithError("the parse step refused the text");
    json_object_put(parse.value);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// json_decode's and the map files' syntax.
void BM_JsonParsePermissive(benchmark::State& state) { Parse(state, JsonSyntax::Permissive); }
BENCHMARK(BM_JsonParsePermissive);

// JSON.parse's syntax.
void BM_JsonParseExact(benchmark::State& state) { Parse(state, JsonSyntax::Exact); }
BENCHMARK(BM_JsonParseExact);

}  // namespace
