#include "items/item_table.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(items);

namespace {

constexpr const char* kColumnNames[] = {
#define ITEM_COLUMN_NAME_(column, name) name,
    ITEM_COLUMNS(ITEM_COLUMN_NAME_)
#undef ITEM_COLUMN_NAME_
};
static_assert(std::size(kColumnNames) == ItemTable::kColumns);

// ---------------------------------------------------------------------------
// The index of keys

// Keys are looked up by the text a value holds, not copied into a string
// first.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Index {
  const void* array = nullptr;    // identity of the table indexed (never dereferenced)
  std::vector<std::string> keys;  // column kSprite of each row; "" for a cell that is not a text
  std::vector<bool> isText;       // whether that cell is a text
  std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>> last;  // key -> last row holding it
};

Index& TheIndex() {
  static auto& index = *new Index();
  return index;
}

// The writes through ItemTable, and the array and count of them that the
// last fill from the built-in document left (never dereferenced).
struct Writes {
  uint64_t count = 0;
  uint64_t atBuiltIn = 0;
  const void* builtInArray = nullptr;
};

Writes& TheWrites() {
  static Writes writes;
  return writes;
}

// The identity of the array a value holds, null for any other value.
const void* ArrayOf(const Value& table) { return table.IsArray() ? table.Raw()->ptr : nullptr; }

// The table's rows and a row's length, read as array_height_2d and
// array_length_2d read them.
double Height(const Value& table) { return table.Height(); }

// The key cell of a row, read where it lies: null when the row does not
// reach it or it holds no text.
const RValue* KeyCell(const Value& table, int32_t row) {
  if (table.RowLength(row) <= int32_t(ItemTable::kSprite)) return nullptr;
  const RValue* cell =
      RValue_ElementForRead(const_cast<RValue*>(table.Raw()), row * ARRAY_ROW_STRIDE + ItemTable::kSprite);
  return cell != nullptr && cell->IsString() ? cell : nullptr;
}

std::string_view TextOf(const RValue* cell) {
  const char* text = RValue_StringText(cell);
  return text != nullptr ? text : "";
}

// The key cell of a row, when the row reaches it.
void ReadRow(Index& index, const Value& table, int32_t row) {
  const RValue* cell = KeyCell(table, row);
  if (size_t(row) >= index.keys.size()) {
    index.keys.resize(row + 1);
    index.isText.resize(row + 1);
  }
  index.keys[row] = cell != nullptr ? TextOf(cell) : std::string_view();
  index.isText[row] = cell != nullptr;
}

void LearnRow(Index& index, int32_t row) {
  if (!index.isText[row]) return;
  auto [it, inserted] = index.last.try_emplace(index.keys[row], row);
  if (!inserted && it->second < row) it->second = row;
}

// The last row holding `key`, searching down from `below` - 1.
int32_t LastBelow(const Index& index, const std::string& key, int32_t below) {
  for (int32_t row = below - 1; row >= 0; --row) {
    if (index.isText[row] && index.keys[row] == key) return row;
  }
  return -1;
}

// Brings the index up to the table: afresh when the table was replaced or
// shrank, the new rows only when it grew.
void Sync(Index& index, const Value& table) {
  const int32_t height = int32_t(Height(table));
  if (index.array != table.Raw()->ptr || height < int32_t(index.keys.size())) {
    index = Index();
    index.array = table.Raw()->ptr;
  }
  for (int32_t row = int32_t(index.keys.size()); row < height; ++row) {
    ReadRow(index, table, row);
    LearnRow(index, row);
  }
}

int32_t FindIn(const Value& table, const Value& key) {
  if (!table.IsArray() || !key.IsString()) return -1;
  Index& index = TheIndex();
  Sync(index, table);
  const auto it = index.last.find(std::string_view(key.Text()));
  return it == index.last.end() ? -1 : it->second;
}

// Row `row` of the table has a new key (or may have).
void LearnRowKey(int32_t row) {
  const Value table = global[items];
  if (!table.IsArray() || row < 0) return;
  Index& index = TheIndex();
  Sync(index, table);  // a row past the old end is read here
  if (size_t(row) >= index.keys.size()) return;
  // The same key again (a row written afresh): nothing to learn.
  const RValue* cell = KeyCell(table, row);
  if ((cell != nullptr) == index.isText[row] && (cell == nullptr || TextOf(cell) == index.keys[row])) return;
  const std::string before = index.keys[row];
  const bool wasText = index.isText[row];
  ReadRow(index, table, row);
  if (wasText == index.isText[row] && before == index.keys[row]) return;
  if (wasText) {
    const auto it = index.last.find(before);
    if (it != index.last.end() && it->second == row) {
      const int32_t previous = LastBelow(index, before, row);
      if (previous < 0) {
        index.last.erase(it);
      } else {
        it->second = previous;
      }
    }
  }
  LearnRow(index, row);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

ItemTable::Column ItemTable::ColumnOf(const Value& field) {
  if (!field.IsString()) return kName;
  const std::string_view name = field.Text();
  for (int32_t column = 0; column < kColumns; ++column) {
    if (name == kColumnNames[column]) return Column(column);
  }
  return kName;
}

int32_t ItemTable::Find(const Value& key) { return FindIn(global[items], key); }

int32_t ItemTable::Rows() { return int32_t(Height(global[items])); }

Value ItemTable::KeyOf(const Value& row) {
  if (!row.IsNumber() || row < 0 || row >= Rows()) return Value();
  return Cell(row.Int(), kSprite);
}

bool ItemTable::Reaches(int32_t row, Column column) { return int32_t(column) < Value(global[items]).RowLength(row); }

Value ItemTable::Cell(int32_t row, Column column) { return Value(global[items]).at(row, column); }

Value ItemTable::Lookup(const Value& key, Column column) { return RowFields(key)(column); }

ItemTable::RowFields::RowFields(const Value& key) : table_(global[items]), row_(FindIn(table_, key)) {
  if (row_ >= 0) length_ = table_.RowLength(row_);
}

Value ItemTable::RowFields::operator()(Column column) const {
  if (row_ < 0 || int32_t(column) >= length_) return 0;
  return table_.at(row_, column);
}

Value ItemTable::RowFields::RealOf(Column column) const {
  if (row_ < 0 || int32_t(column) >= length_) return 0;  // the field is the real 0
  // The row was found in the table and reaches the column.
  const RValue& cell = table_.Raw()->arr->rows[row_].items[column];
  // A real or a text is read as real_of reads it; any other kind the same way.
  if (cell.IsReal()) return cell.real;
  if (cell.IsString()) return Text_ToReal(RValue_StringText(&cell));
  return real_of((*this)(column));
}

void ItemTable::Write(int32_t row, Column column, const Value& value) {
  ++TheWrites().count;
  global[items](row, column) = value;
  if (column == kSprite) LearnRowKey(row);
}

void ItemTable::TakeRow(int32_t row, Column first, std::span<Value> values) {
  ++TheWrites().count;
  TakeGlobalRow(items, row, first, values);
  if (first <= kSprite && size_t(kSprite - first) < values.size()) LearnRowKey(row);
}

std::span<const RValue> ItemTable::CellsOf(int32_t row) {
  // The global holds the table: the cells stay where they are once this
  // copy of it goes.
  const Value table = global[items];
  if (!table.IsArray() || row < 0 || row >= int32_t(Height(table))) return {};
  return std::span<const RValue>(table.Raw()->arr->rows[row].items, size_t(table.RowLength(row)));
}

void ItemTable::WriteTraits(int32_t row) {
  // After the row's other fields: the traits read them, the cooldown included.
  const Value traits = set_item_traits(Cell(row, kSprite));
  Write(row, kTraits, traits);
}

void ItemTable::Forget() { TheIndex() = Index(); }

void ItemTable::MarkBuiltIn() {
  Writes& writes = TheWrites();
  writes.builtInArray = ArrayOf(global[items]);
  writes.atBuiltIn = writes.count;
}

bool ItemTable::IsBuiltIn() {
  const Writes& writes = TheWrites();
  const void* array = ArrayOf(global[items]);
  return array != nullptr && array == writes.builtInArray && writes.count == writes.atBuiltIn;
}

}  // namespace game
