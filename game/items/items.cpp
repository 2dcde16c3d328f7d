// The item table's loaders and rules. Every item rule reads the table
// through get_item_info, and every writer writes it through ItemTable
// (items/item_table.h), which keeps the index of keys in step.
#include "items/items.h"

#include <array>
#include <string>

#include "items/data/item_document.h"
#include "items/item_table.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(itot, ii_js_map);

namespace {

using Column = ItemTable::Column;

// Where each document field goes. The traits and the ranks are the client's own.
struct DocumentField {
  const char* name;
  Column column;
};
constexpr std::array<DocumentField, 34> kDocumentFields = {{
    {"name", ItemTable::kName},
    {"sprite", ItemTable::kSprite},
    {"desc", ItemTable::kInfo},
    {"rarity", ItemTable::kRarity},
    {"type", ItemTable::kType},
    {"class", ItemTable::kClass},
    {"trades", ItemTable::kTrades},
    {"sells", ItemTable::kSells},
    {"atk1power", ItemTable::kAtk1Power},
    {"atk1energy", ItemTable::kAtk1Energy},
    {"addedpower", ItemTable::kAddedPower},
    {"addedhealth", ItemTable::kAddedHealth},
    {"addedenergy", ItemTable::kAddedEnergy},
    {"addeddefence", ItemTable::kAddedDefence},
    {"addedspeed", ItemTable::kAddedSpeed},
    {"addedjump", ItemTable::kAddedJump},
    {"addedgravity", ItemTable::kAddedGravity},
    {"knockbackx", ItemTable::kKnockbackX},
    {"knockbacky", ItemTable::kKnockbackY},
    {"targets", ItemTable::kTargets},
    {"hitimage", ItemTable::kHitImage},
    {"extras", ItemTable::kExtras},
    {"atk1cooldown", ItemTable::kAtk1Cooldown},
    {"agi", ItemTable::kAgi},
    {"int", ItemTable::kInt},
    {"str", ItemTable::kStr},
    {"vit", ItemTable::kVit},
    {"def", ItemTable::kDef},
    {"attackspeed", ItemTable::kAttackSpeed},
    {"cooldown", ItemTable::kCooldown},
    {"stacks", ItemTable::kStacks},
    {"grade", ItemTable::kGrade},
    {"fuses", ItemTable::kFuses},
    {"fuseid", ItemTable::kFuseId},
}};

bool IsMap(const Value& id) { return id.IsNumber() && ds_exists(id, ds_type_map).Bool(); }

// Rows 0 to count - 1 from the entries "0" .. of `map`, then each row's
// traits, then the weapon ranks. An entry that is not a map leaves its
// fields undefined, as a missing field does.
void FillItems(const Value& map, double count) {
  ItemTable::Forget();
  for (int32_t row = 0; row < count; ++row) {
    const Value entry = ds_map_find_value(map, string(Value(row)));
    const bool entryIsMap = IsMap(entry);
    for (const DocumentField& field : kDocumentFields) {
      ItemTable::Write(row, field.column, entryIsMap ? ds_map_find_value(entry, field.name) : Value());
    }
    for (int32_t rank = ItemTable::kFirstRank; rank <= ItemTable::kLastRank; ++rank)
      ItemTable::Write(row, Column(rank), 0);
    ItemTable::WriteTraits(row);
  }
  set_weapon_ranks();
}

}  // namespace

GAME_SCRIPT(get_item_info) { return ItemTable::Lookup(args[0], ItemTable::ColumnOf(args[1])); }

GAME_SCRIPT(save_items_to_array_json_hardcoded) {
  const std::string_view document = data::ItemDocument();
  const Value map = json_decode(std::string(document));
  me[itot] = ds_map_size(map);
  FillItems(map, me[itot].Real());
  ds_map_destroy(map);
  ItemTable::MarkBuiltIn();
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
    show_debug_message(
        "Item database: the server's document does not list its items as \"0\", \"1\", ...; "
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
  for (int32_t row = 0; row < ItemTable::Rows(); ++row) {
    if (!ItemTable::Reaches(row, ItemTable::kAttackSpeed) || !(ItemTable::Cell(row, ItemTable::kType) == "Weapon"))
      continue;
    const int ranks[] = {PowerRank(real(ItemTable::Cell(row, ItemTable::kAtk1Power))),
                         EnergyRank(real(ItemTable::Cell(row, ItemTable::kAtk1Energy))),
                         CooldownRank(real(ItemTable::Cell(row, ItemTable::kAtk1Cooldown))),
                         AttackSpeedRank(real(ItemTable::Cell(row, ItemTable::kAttackSpeed)))};
    for (int32_t rank = ItemTable::kFirstRank; rank <= ItemTable::kLastRank; ++rank)
      ItemTable::Write(row, Column(rank), ranks[rank - ItemTable::kFirstRank]);
  }
  return 0;
}

}  // namespace game
