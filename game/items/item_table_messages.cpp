// The item table as the server sends it: rows from row 0 on, then the end of
// the list.
#include <array>
#include <span>

#include "client/server_messages.h"
#include "items/item_table.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(geti, item_to_array);

namespace {

// The next texts of the message, one for each of `values`, for cells `first`
// on of a row: a cell that holds its text already keeps its string (a row
// the server sends as the table holds it, at each login, makes none).
void ReadItemCells(Incoming& in, int32_t row, ItemTable::Column first, std::span<Value> values) {
  const std::span<const RValue> cells = ItemTable::CellsOf(row);
  for (size_t k = 0; k < values.size(); ++k) {
    const size_t column = size_t(first) + k;
    values[k] = in.str_like(column < cells.size() ? &cells[column] : nullptr);
  }
}

}  // namespace

// Rows of the item table, from row 0 on; rows past the message's keep what
// they held. Each brings its columns up to the traits, which are the
// client's own (from the row's key), then the weapon's ranks.
SERVER_MESSAGE(on_item_definition) {
  const Value rows = in.u16();
  for (me[geti] = 0; me[geti] < rows; me[geti] += 1) {
    const int32_t row = me[geti].Int();
    std::array<Value, ItemTable::kTraits> fields;
    ReadItemCells(in, row, ItemTable::kName, fields);
    ItemTable::TakeRow(row, ItemTable::kName, fields);
    ItemTable::WriteTraits(row);
    std::array<Value, ItemTable::kLastRank - ItemTable::kFirstRank + 1> ranks;
    ReadItemCells(in, row, ItemTable::kFirstRank, ranks);
    ItemTable::TakeRow(row, ItemTable::kFirstRank, ranks);
  }
}

SERVER_MESSAGE(on_item_list_end) { me[item_to_array] = 0; }

}  // namespace game
