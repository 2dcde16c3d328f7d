// The last refill of a map kept by this thread, read back by finds on the
// same thread while no map can have changed since.
#include <cstdint>

#include "core/value.h"
#include "ds/containers.h"

namespace {

// Trivial, so that the thread's record needs no set-up on first use.
struct KeptRefill {
  double map;
  int32_t count;  // 0: none kept
  uint64_t takings;
  const RValue* keys;
  const RValue* values;
};
thread_local KeptRefill t_kept;

}  // namespace

void DS_MapRefillKept(int32_t id, CDS_Map* map, int32_t count, const RValue* keys, const RValue* values) {
  map->Refill(count, keys, values);
  // As many entries as keys: each key is one of its own.
  t_kept = {double(id), map->Size() == count ? count : 0, DS_LockTakings(), keys, values};
}

bool DS_MapFindKept(const RValue* map, int32_t count, const RValue* const* keys, RValue* results) {
  const KeptRefill& kept = t_kept;
  if (count > kept.count || map->kind != VALUE_REAL || map->real != kept.map || DS_LockTakings() != kept.takings)
    return false;
  const RValue* const keptKeys = kept.keys;
  const RValue* const values = kept.values;
  for (int32_t k = 0; k < count; ++k) {
    // A key record is a string's only: a value of another kind never holds it.
    if (keys[k]->str != keptKeys[k].str || keys[k]->kind != VALUE_STRING) return false;
  }
  for (int32_t k = 0; k < count; ++k) RValue_Assign(&results[k], &values[k]);
  return true;
}
