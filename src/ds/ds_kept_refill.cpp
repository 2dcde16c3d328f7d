// The last refill of a map kept by this thread, read back by finds on the
// same thread while no map can have changed since, and applied to the map
// only when that thread takes the lock again (ds_kept_refill.h).
#include "ds_kept_refill.h"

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

// The refill put off: the filler's pairs, which it leaves as they are until
// its next kept refill, made with the lock held as this is read.
struct PutOffRefill {
  int32_t count;
  const RValue* keys;
  const RValue* values;
};
constinit PutOffRefill g_putOffPairs{};

// A filler's pairs go with its thread: a taking of the lock as the thread
// ends applies a refill still put off while they are there.
struct PutOffFlush {
  ~PutOffFlush() { const DSLockGuard hold; }
};

// The filler's thread, by the address of its record: a refill put off is
// applied on that thread alone. Its finds read the pairs without the lock,
// and copying their texts elsewhere would count their references from two
// threads at once.
constinit const KeptRefill* g_putOffBy = nullptr;

void ApplyPutOff() {
  CDS_Map* map = ds_kept_refill::g_putOff;
  // Cleared first: the refill may take the lock again.
  ds_kept_refill::g_putOff = nullptr;
  g_putOffBy = nullptr;
  map->Refill(g_putOffPairs.count, g_putOffPairs.keys, g_putOffPairs.values);
}

}  // namespace

namespace ds_kept_refill {

constinit CDS_Map* g_putOff = nullptr;

void ApplyPutOffOfThisThread() {
  if (g_putOffBy == &t_kept) ApplyPutOff();
}

}  // namespace ds_kept_refill

void DS_MapRefillKept(int32_t id, CDS_Map* map, int32_t count, const RValue* keys, const RValue* values) {
  thread_local const PutOffFlush flushAtThreadEnd;
  CDS_Map*& putOff = ds_kept_refill::g_putOff;
  if (putOff != nullptr && g_putOffBy != &t_kept) {
    // Another thread's refill waits for it: this one is made now, and one
    // of the same map is replaced.
    if (putOff == map) putOff = nullptr, g_putOffBy = nullptr;
    map->Refill(count, keys, values);
  } else {
    // A refill of another map still put off goes first; one of this map is
    // replaced, unseen.
    if (putOff != nullptr && putOff != map) ApplyPutOff();
    putOff = map;
    g_putOffBy = &t_kept;
    g_putOffPairs = {count, keys, values};
  }
  t_kept = {double(id), count, DS_LockTakings(), keys, values};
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
