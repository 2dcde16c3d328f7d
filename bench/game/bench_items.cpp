// The item table through the whole client (registered beside the server
// message benchmarks and run by their main, on the game's own container):
// a load of the item document the game carries (JSON decode, every row
// written, each item's traits, the weapon ranks), and 10,000 lookups of
// seeded keys and fields through get_item_info.
//
// The references, in the same run: the same document parsed by json-c into
// rows of texts, and the same lookups in a std::unordered_map from key to
// row. The ratios are what the game pays for its table living in the
// runner's values, builtins and data structures.
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <array>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "items/data/item_document.h"
#include "world/instance.h"

namespace {

constexpr std::array<const char*, 34> kFields = {
    "name",        "sprite",       "desc",         "rarity",     "type",        "class",       "trades",
    "sells",       "atk1power",    "atk1energy",   "addedpower", "addedhealth", "addedenergy", "addeddefence",
    "addedspeed",  "addedjump",    "addedgravity", "knockbackx", "knockbacky",  "targets",     "hitimage",
    "extras",      "atk1cooldown", "agi",          "int",        "str",         "vit",         "def",
    "attackspeed", "cooldown",     "stacks",       "grade",      "fuses",       "fuseid"};

CInstance* ClientObject() {
  CInstanceIterator it;
  for (it.Begin(Object_Find("obj_client"), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return it.Current();
  }
  return nullptr;
}

// A script of the game, called on the client object with text arguments.
RValue CallScript(const char* name, const std::vector<std::string>& texts) {
  int32_t id = CALLABLE_NONE;
  Callable_Resolve(name, &id);
  std::vector<RValue> values(texts.size(), RValue_MakeUndefined());
  std::vector<RValue*> pointers;
  for (size_t i = 0; i < texts.size(); ++i) {
    RValue_InitString(&values[i], texts[i].c_str());
    pointers.push_back(&values[i]);
  }
  RValue result = RValue_MakeUndefined();
  CInstance* client = ClientObject();
  Callable_Call(client, client, result, int(texts.size()), id, pointers.data());
  for (RValue& v : values) RValue_Destruct(&v);
  return result;
}

// The keys of the document and 10,000 seeded (key, field) pairs.
std::vector<std::pair<std::string, std::string>> Lookups() {
  std::vector<std::string> keys;
  json_object* document = json_tokener_parse(std::string(game::data::ItemDocument()).c_str());
  json_object_object_foreach(document, name, entry) {
    (void)name;
    keys.push_back(json_object_get_string(json_object_object_get(entry, "sprite")));
  }
  json_object_put(document);
  std::mt19937 random(1914);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < 10000; ++i) {
    pairs.emplace_back(keys[random() % keys.size()], kFields[random() % kFields.size()]);
  }
  return pairs;
}

void BM_Items_BuiltInLoad(benchmark::State& state) {
  for (auto _ : state) {
    RValue result = CallScript("save_items_to_array_json_hardcoded", {});
    RValue_Destruct(&result);
  }
  state.SetItemsProcessed(state.iterations() * 1914);
}

void BM_Items_BuiltInLoad_JsonC(benchmark::State& state) {
  const std::string text(game::data::ItemDocument());
  for (auto _ : state) {
    std::vector<std::array<std::string, 34>> rows;
    json_object* document = json_tokener_parse(text.c_str());
    json_object_object_foreach(document, name, entry) {
      (void)name;
      auto& row = rows.emplace_back();
      for (size_t f = 0; f < kFields.size(); ++f) {
        row[f] = json_object_get_string(json_object_object_get(entry, kFields[f]));
      }
    }
    json_object_put(document);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * 1914);
}

void BM_Items_TenThousandLookups(benchmark::State& state) {
  RValue loaded = CallScript("save_items_to_array_json_hardcoded", {});
  RValue_Destruct(&loaded);
  const auto pairs = Lookups();
  for (auto _ : state) {
    for (const auto& [key, field] : pairs) {
      RValue result = CallScript("get_item_info", {key, field});
      benchmark::DoNotOptimize(result);
      RValue_Destruct(&result);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}

void BM_Items_TenThousandLookups_HashMap(benchmark::State& state) {
  const auto pairs = Lookups();
  std::unordered_map<std::string, size_t> rowOf;
  std::vector<std::unordered_map<std::string, std::string>> rows;
  json_object* document = json_tokener_parse(std::string(game::data::ItemDocument()).c_str());
  json_object_object_foreach(document, name, entry) {
    (void)name;
    auto& row = rows.emplace_back();
    for (const char* field : kFields) row[field] = json_object_get_string(json_object_object_get(entry, field));
    rowOf[row["sprite"]] = rows.size() - 1;
  }
  json_object_put(document);
  for (auto _ : state) {
    for (const auto& [key, field] : pairs) {
      std::string value = rows[rowOf.at(key)].at(field);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
}

BENCHMARK(BM_Items_BuiltInLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items_BuiltInLoad_JsonC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items_TenThousandLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Items_TenThousandLookups_HashMap)->Unit(benchmark::kMillisecond);

}  // namespace
