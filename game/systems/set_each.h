// Runs of plain values written one after the other (a creation's first
// values, a handler's resets) as one table: `SetEach(me, {{hp, 1}, {name, ""}})`.
//
// Every value is computed before the first is written, so a table holds
// values that read none of the variables it writes and call nothing; a call
// between two writes stays between two tables.
#pragma once

#include <initializer_list>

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

}  // namespace game
