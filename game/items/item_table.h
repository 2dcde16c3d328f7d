// The item table: the global `items`, one row per item and one column per
// field, found by key (the item's sprite name, in column kSprite). Every
// write goes through here, so the index of keys stays in step with the table
// without a writer telling it; lookups return exactly what a scan from row 0
// to the last row would: the last row holding the key. The index notices on
// its own when the table is replaced, shrinks or gains rows.
#pragma once

#include <cstdint>
#include <span>

#include "core/game_api.h"

namespace game {

// The columns in table order, each with the name get_item_info knows it by.
// Several entries a line, which the formatter would run together.
// clang-format off
#define ITEM_COLUMNS(X)                                                                                           \
  X(kName, "name") X(kSprite, "sprite") X(kInfo, "info") X(kRarity, "rarity") X(kType, "type") X(kAgi, "agi")      \
  X(kInt, "int") X(kStr, "str") X(kVit, "vit") X(kDef, "def") X(kTrades, "trades") X(kSells, "sells")             \
  X(kAtk1Power, "atk1power") X(kAtk1Energy, "atk1energy") X(kAddedPower, "addedpower")                           \
  X(kAddedHealth, "addedhealth") X(kAddedEnergy, "addedenergy") X(kAddedDefence, "addeddefence")                  \
  X(kAddedSpeed, "addedspeed") X(kAtk1Cooldown, "atk1cooldown") X(kAddedJump, "addedjump")                        \
  X(kAddedGravity, "addedgravity") X(kKnockbackX, "knockbackx") X(kKnockbackY, "knockbacky")                      \
  X(kTargets, "targets") X(kHitImage, "hitimage") X(kExtras, "extras") X(kAttackSpeed, "attackspeed")            \
  X(kStacks, "stacks") X(kGrade, "grade") X(kClass, "class") X(kTraits, "traits") X(kPowerRank, "power_rank")    \
  X(kEnergyRank, "energy_rank") X(kCooldownRank, "cd_rank") X(kAttackSpeedRank, "aspeed_rank") X(kFuses, "fuses") \
  X(kFuseId, "fuseid") X(kCooldown, "cooldown")
// clang-format on

class ItemTable {
 public:
#define ITEM_COLUMN_ENUM_(column, name) column,
  enum Column : int32_t { ITEM_COLUMNS(ITEM_COLUMN_ENUM_) kColumns };
#undef ITEM_COLUMN_ENUM_
  // The client's own columns: the traits worked out from the row's fields,
  // and a weapon's four ranks. The server's rows bring every column before
  // the traits, then the ranks.
  static constexpr Column kFirstRank = kPowerRank, kLastRank = kAttackSpeedRank;
  // The texts of a row as the server sends it (ITEM_DEFINITION): every
  // column before the traits, then the ranks.
  static constexpr int32_t kServerFields = kTraits + (kLastRank - kFirstRank + 1);

  // The column of a field name, kName for a name that is none (or not a text).
  static Column ColumnOf(const Value& field);

  // The last row whose key is the text `key`, or -1.
  static int32_t Find(const Value& key);
  // How many rows the table has.
  static int32_t Rows();
  // The key of row `row`, or undefined for a row outside the table (before
  // the table arrives, or after it shrank).
  static Value KeyOf(const Value& row);
  // Whether row `row` reaches column `column` (a row the server wrote may
  // stop at the ranks).
  static bool Reaches(int32_t row, Column column);
  // A cell; undefined past the end of its row.
  static Value Cell(int32_t row, Column column);
  // Column `column` of the last row whose key is `key`, or the real 0 when no
  // row has the key or the row stops before the column (get_item_info).
  static Value Lookup(const Value& key, Column column);
  // The fields of the last row whose key is `key`, each as Lookup gives it:
  // the row is found and its length read once for every field read.
  class RowFields {
   public:
    explicit RowFields(const Value& key);
    Value operator()(Column column) const;
    // real_of of the field, read where it lies rather than copied out.
    Value RealOf(Column column) const;

   private:
    Value table_;
    int32_t row_ = -1;
    int32_t length_ = 0;
  };

  // Writes a cell; a new key of the row is learnt at once.
  static void Write(int32_t row, Column column, const Value& value);
  // Writes cells `first`, `first` + 1 ... of a row, as Write for each in
  // turn, the table's row reached once; the values are moved in, each left
  // undefined (a row of texts is not copied and released again).
  static void TakeRow(int32_t row, Column first, std::span<Value> values);
  // The cells of a row as they stand, read where they lie (none for a row
  // outside the table), for a writer that keeps a cell's string where it
  // brings the same text: valid until the table is next written.
  static std::span<const RValue> CellsOf(int32_t row);
  // The row's traits, from its fields as they stand (set_item_traits).
  static void WriteTraits(int32_t row);
  // Before the table is filled afresh from row 0.
  static void Forget();
  // After the item document built into the client filled the table; and
  // whether the table is still as that fill left it: the same array, and no
  // write through here since.
  static void MarkBuiltIn();
  static bool IsBuiltIn();
};

}  // namespace game
