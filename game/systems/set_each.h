// Runs of plain values written one after the other (a creation's first
// values, a handler's resets) as one table: `SetEach(me, {{hp, 1}, {name, ""}})`.
//
// Every value is computed before the first is written, so a table holds
// values that read none of the variables it writes and call nothing; a call
// between two writes stays between two tables.
#pragma once

#include <initializer_list>
#include <span>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// A variable and the value it is given.
struct VarValue {
  const Var& variable;
  Value value;
};

// Writes each value to its variable at `place` (`me`, an `of(...)`, or
// `global`), in the table's order.
template <class Place>
void SetEach(const Place& place, std::initializer_list<VarValue> values) {
  for (const VarValue& row : values) place[row.variable] = row.value;
}

// The same through an `of(...)`: a target's instances are found once for the
// table (Of::SetEach).
inline void SetEach(const Of& place, std::initializer_list<VarValue> values) {
  constexpr size_t kMost = 16;
  const Var* vars[kMost];
  const Value* written[kMost];
  if (values.size() > kMost) {
    for (const VarValue& row : values) place[row.variable] = row.value;
    return;
  }
  size_t n = 0;
  for (const VarValue& row : values) {
    vars[n] = &row.variable;
    written[n++] = &row.value;
  }
  place.SetEach(std::span(vars, n), std::span(written, n));
}

}  // namespace game
