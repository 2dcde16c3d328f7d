#include "monsters/monster_table.h"

#include <string_view>

#include "systems/game_code.h"

namespace game {

GAME_VARS(monsters);

namespace {

constexpr std::string_view kMonsterColumnNames[] = {
#define MONSTER_COLUMN_NAME_(column, name) name,
    MONSTER_COLUMNS(MONSTER_COLUMN_NAME_)
#undef MONSTER_COLUMN_NAME_
};
static_assert(std::size(kMonsterColumnNames) == MonsterTable::kColumns);

}  // namespace

MonsterTable::Column MonsterTable::ColumnOf(const Value& field) {
  if (!field.IsString()) return kNoColumn;
  const std::string_view name = field.Text();
  for (int32_t column = 0; column < kColumns; ++column) {
    if (kMonsterColumnNames[column] == name) return Column(column);
  }
  return kNoColumn;
}

int32_t MonsterTable::Rows() { return Value(global[monsters]).Height(); }

Value MonsterTable::KeyOf(const Value& row) {
  if (!row.IsNumber() || row < 0 || row >= Rows()) return Value();
  return Value(global[monsters]).at(row.Int(), kSprite);
}

Value MonsterTable::Lookup(const Value& kind, Column column) {
  // Only a text is a key: a number never equals a row's sprite name.
  if (column == kNoColumn || !kind.IsString()) return 0;
  const std::string_view key = kind.Text();
  const Value table = global[monsters];
  // Of several rows with one key the last answers, so the walk goes from the
  // last row back and stops at the first match.
  for (int32_t row = table.Height() - 1; row >= 0; --row) {
    const Value cell = table.at(row, kSprite);
    if (cell.IsString() && key == cell.Text()) return table.at(row, column);
  }
  return 0;
}

void MonsterTable::Write(int32_t row, Column column, const Value& value) { global[monsters](row, column) = value; }

}  // namespace game
