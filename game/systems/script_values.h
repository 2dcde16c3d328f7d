// The game's rules for values that no single part of the game owns.
//
// A value alone is true above 0.5 (`if (value)`, Value::Bool); a few tests of
// the game instead cut each value to a whole number and want at least 1
// (`all_whole(a, b)`). Numbers compare equal within the maths epsilon and a
// number never equals a text (Value's operators). Texts are joined without
// converting: a part that is not a text adds nothing (`join`).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// True when the value is a number above 0.5: a flag no one has set yet (or
// a text) is false.
inline bool is_true(const Value& v) { return v.IsNumber() && v.Bool(); }

// The whole-number part of a value, as a number.
inline double whole(const Value& v) { return std::trunc(v.Real()); }

// The whole-number part of a value as a 32-bit integer, for a switch or a
// comparison with whole numbers: a number past that range, or no number at
// all (a server's "nan", "1e308"), gives INT32_MIN, as the processor's own
// truncation does, which no case of the game names.
inline int32_t whole_int(const Value& v) { return Real_TruncToInt32(v.Real()); }

// True when every value, cut to a whole number, is at least 1.
inline bool all_whole(std::initializer_list<Value> values) {
  for (const Value& v : values) {
    if (whole(v) < 1) return false;
  }
  return true;
}

// real(v), read here for a number or a text (no report can come of them);
// any other value goes to the builtin, for its conversion and its report.
Value real_of(const Value& v);

// The texts among `parts`, each followed by `separator` except the last
// (non-texts add nothing but keep their separators).
Value join(const char* separator, std::initializer_list<Value> parts);

// A text of `count` copies of `text`.
std::string repeat(const char* text, int count);

// The row of a table whose text field `key` equals the text `v`, or nullptr
// (a value that is not a text names no row).
template <typename Row, size_t N>
const Row* row_named(const Row (&table)[N], std::string_view Row::*key, const Value& v) {
  if (!v.IsString()) return nullptr;
  const std::string_view name = v.Text();
  for (const Row& row : table)
    if (row.*key == name) return &row;
  return nullptr;
}

// Whether `v` is the id of a live instance. An object index is not: a
// write through it would reach every instance of that object.
bool is_instance(const Value& v);

}  // namespace game
