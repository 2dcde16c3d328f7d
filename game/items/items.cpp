// The item table and its loaders. Every item rule reads the table through
// get_item_info; the lookup goes through an index of keys (systems/
// item_index.h), which every writer of the table keeps in step.
#include "items/items.h"

#include <array>
#include <string>

#include "items/data/item_document.h"
#include "items/item_index.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(items, itot, ii_js_map);

namespace {

// Column of each field name, in the table's column order.
constexpr std::array<const char*, 39> kFieldNames = {
    "name",        "sprite",       "info",         "rarity",      "type",         "agi",         "int",
    "str",         "vit",          "def",          "trades",      "sells",        "atk1power",   "atk1energy",
    "addedpower",  "addedhealth",  "addedenergy",  "addeddefence", "addedspeed",  "atk1cooldown", "addedjump",
    "addedgravity", "knockbackx",  "knockbacky",   "targets",     "hitimage",     "extras",      "attackspeed",
    "stacks",      "grade",        "class",        "traits",      "power_rank",   "energy_rank", "cd_rank",
    "aspeed_rank", "fuses",        "fuseid",       "cooldown"};

// Where each document field goes. Columns 31 to 35 are the client's own.
struct DocumentField {
  const char* name;
  int32_t column;
};
constexpr std::array<DocumentField, 34> kDocumentFields = {{
    {"name", 0},          {"sprite", 1},        {"desc", 2},          {"rarity", 3},       {"type", 4},
    {"class", 30},        {"trades", 10},       {"sells", 11},        {"atk1power", 12},   {"atk1energy", 13},
    {"addedpower", 14},   {"addedhealth", 15},  {"addedenergy", 16},  {"addeddefence", 17}, {"addedspeed", 18},
    {"addedjump", 20},    {"addedgravity", 21}, {"knockbackx", 22},   {"knockbacky", 23},  {"targets", 24},
    {"hitimage", 25},     {"extras", 26},       {"atk1cooldown", 19}, {"agi", 5},          {"int", 6},
    {"str", 7},           {"vit", 8},           {"def", 9},           {"attackspeed", 27}, {"cooldown", 38},
    {"stacks", 28},       {"grade", 29},        {"fuses", 36},        {"fuseid", 37},
}};
constexpr int32_t kTraitsColumn = 31;

int32_t ColumnOf(const Value& field) {
  if (!field.IsString()) return 0;
  const std::string_view name = field.Text();
  for (size_t column = 0; column < kFieldNames.size(); ++column) {
    if (name == kFieldNames[column]) return int32_t(column);
  }
  return 0;
}

bool IsMap(const Value& id) { return id.IsNumber() && ds_exists(id, ds_type_map).Bool(); }

// Rows 0 to count - 1 from the entries "0" .. of `map`, then each row's
// traits, then the weapon ranks. An entry that is not a map leaves its
// fields undefined, as a missing field does.
void FillItems(const Value& map, double count) {
  item_index::Forget();
  for (int32_t row = 0; row < count; ++row) {
    const Value entry = ds_map_find_value(map, string(Value(row)));
    const bool entryIsMap = IsMap(entry);
    for (const DocumentField& field : kDocumentFields) {
      global[items](row, field.column) = entryIsMap ? ds_map_find_value(entry, field.name) : Value();
    }
    for (int32_t column = 32; column <= 35; ++column) global[items](row, column) = 0;
    item_index::Wrote(global[items], row);
    // After the row's fields: the traits read them, the cooldown included.
    const Value key = Value(global[items]).at(row, 1);
    const Value traits = set_item_traits(key);
    global[items](row, kTraitsColumn) = traits;
  }
  set_weapon_ranks();
}

}  // namespace

GAME_SCRIPT(get_item_info) {
  const Value table = global[items];
  const int32_t row = item_index::Find(table, args[0]);
  if (row < 0) return 0;
  const int32_t column = ColumnOf(args[1]);
  // A row the server wrote may stop at column 35.
  if (column >= array_length_2d(table, row).Real()) return 0;
  return table.at(row, column);
}

GAME_SCRIPT(save_items_to_array_json_hardcoded) {
  const std::string_view document = data::ItemDocument();
  const Value map = json_decode(std::string(document));
  me[itot] = ds_map_size(map);
  FillItems(map, me[itot].Real());
  ds_map_destroy(map);
  return 0;
}

// The server's item document, decoded by the networking event. It is the
// server's data: a document that is not an object of items "0", "1", ...
// each an object (undecodable text decodes to no map, a bare array to a map
// of one "default" list) is refused whole with one debug line, so that a
// garbled document cannot overwrite good rows with empty ones.
GAME_SCRIPT(save_items_to_array_json) {
  const Value map = of(obj_client)[ii_js_map];
  if (!IsMap(map)) {
    show_debug_message("Item database: the server's document is not an object; the item table is unchanged");
    return 0;
  }
  const double count = ds_map_size(map).Real();
  bool wellFormed = count > 0;
  for (int32_t row = 0; wellFormed && row < count; ++row) {
    wellFormed = IsMap(ds_map_find_value(map, string(Value(row))));
  }
  if (wellFormed) {
    FillItems(map, count);
  } else {
    show_debug_message("Item database: the server's document does not list its items as \"0\", \"1\", ...; "
                       "the item table is unchanged");
  }
  ds_map_destroy(map);
  return 0;
}

// ---------------------------------------------------------------------------
// Weapon ranks

namespace {

// Rank 1 to 5 of each stat; a value within the maths epsilon of a bound
// counts as the bound (the runner's comparisons).
int PowerRank(const Value& v) {
  if (v <= 10) return 1;
  if (v <= 19) return 2;
  if (v <= 25) return 3;
  if (v <= 40) return 4;
  return 5;
}
int EnergyRank(const Value& v) {
  if (v >= 40) return 1;
  if (v >= 25) return 2;
  if (v >= 16) return 3;
  if (v >= 10) return 4;
  return 5;
}
int CooldownRank(const Value& v) {
  if (v >= 4) return 1;
  if (v > 3) return 2;
  if (v >= 2) return 3;
  if (v > 1) return 4;
  return 5;
}
int AttackSpeedRank(const Value& v) {
  if (v < 0.2) return 1;
  if (v < 0.3) return 2;
  if (v < 0.4) return 3;
  if (v < 0.5) return 4;
  return 5;
}

}  // namespace

GAME_SCRIPT(set_weapon_ranks) {
  for (int32_t row = 0; row < array_height_2d(global[items]).Real(); ++row) {
    int ranks[4];
    {
      // The copy of the table is let go before the writes, so that they
      // land in place rather than in a copy of the whole table.
      const Value table = global[items];
      if (array_length_2d(table, row).Real() <= 27 || !(table.at(row, 4) == "Weapon")) continue;
      ranks[0] = PowerRank(real(table.at(row, 12)));
      ranks[1] = EnergyRank(real(table.at(row, 13)));
      ranks[2] = CooldownRank(real(table.at(row, 19)));
      ranks[3] = AttackSpeedRank(real(table.at(row, 27)));
    }
    for (int32_t rank = 0; rank < 4; ++rank) global[items](row, 32 + rank) = ranks[rank];
  }
  return 0;
}

}  // namespace game
