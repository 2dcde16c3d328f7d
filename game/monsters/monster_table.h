// The monster table: the global `monsters`, one row per monster kind and one
// column per field, texts in the order the server sends them
// (MONSTER_DEFINITION), found by key (the kind's base sprite name, in column
// kSprite). Every read and write goes through here; of several rows with one
// key the last one answers, as the server means.
#pragma once

#include <cstdint>

#include "core/game_api.h"

namespace game {

// The columns in table order, each with the name get_monster_info knows it by.
// Several entries a line, which the formatter would run together.
// clang-format off
#define MONSTER_COLUMNS(X)                                                                                       \
  X(kName, "name") X(kSprite, "sprite") X(kSpeed, "speed") X(kXp, "xp") X(kDamage, "damage")                    \
  X(kAttackSpeed, "atkspeed") X(kDrops, "drops") X(kGold, "gold") X(kKnockX, "knockx") X(kKnockY, "knocky")    \
  X(kHp, "hp") X(kDefence, "defence") X(kKnockResist, "knockresist") X(kFlees, "flees") X(kSight, "sight")    \
  X(kJump, "jump") X(kType, "type") X(kJumpWait, "jumpwait")
// clang-format on

class MonsterTable {
 public:
#define MONSTER_COLUMN_ENUM_(column, name) column,
  enum Column : int32_t { kNoColumn = -1, MONSTER_COLUMNS(MONSTER_COLUMN_ENUM_) kColumns };
#undef MONSTER_COLUMN_ENUM_

  // The column of a field name, kNoColumn for a name that is none (or not a
  // text).
  static Column ColumnOf(const Value& field);

  // How many rows the table has (0 before it arrives).
  static int32_t Rows();
  // The key of row `row`, or undefined for a row outside the table (before
  // the table arrives, or after it shrank).
  static Value KeyOf(const Value& row);
  // Column `column` of the last row whose key is the text `kind`; the real 0
  // when no row has the key, before the table arrives, or for kNoColumn
  // (get_monster_info).
  static Value Lookup(const Value& kind, Column column);

  // Writes a cell.
  static void Write(int32_t row, Column column, const Value& value);
};

}  // namespace game
