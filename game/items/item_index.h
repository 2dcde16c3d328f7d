// Where each item key lives in the item table: the last row whose key
// (column 1) equals a text, without scanning the table on every lookup.
//
// The index mirrors the table's keys. It notices on its own when the table is
// replaced or gains rows; a writer that changes the key of a row the table
// already has tells it with Wrote(row). Lookups return exactly what a scan
// from row 0 to the last row would: the last matching row.
#pragma once

#include <cstdint>

#include "core/game_api.h"

namespace game::item_index {

// The last row of `table` whose column 1 is the text `key`, or -1 (also for a
// table that is not an array or a key that is not a text).
int32_t Find(const Value& table, const Value& key);

// Row `row` of `table` has a new key (or may have).
void Wrote(const Value& table, int32_t row);

// Drop everything; the next lookup reads the table afresh.
void Forget();

}  // namespace game::item_index
