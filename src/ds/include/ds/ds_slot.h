// Value slots shared by every container: storing copies, releasing, the
// data-structure precision and the nested marks.
#pragma once

#include <cstdint>
#include <algorithm>
#include <vector>

#include "core/value.h"

inline constexpr uint32_t DS_MARK_MAP = KIND_MARK_MAP;
inline constexpr uint32_t DS_MARK_LIST = KIND_MARK_LIST;
inline constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// The epsilon of every container comparison (1e-08 at start).
double DS_GetPrecision();
// Stores |precision|.
void DS_SetPrecision(double precision);

// Releases what the slot holds and stores a copy of `value`, kind word (marks
// included) and flags whole. Self-assignment is harmless.
inline void DS_SlotStore(RValue* slot, const RValue* value) { RValue_Assign(slot, value); }
// Releases and leaves the slot undefined.
inline void DS_SlotRelease(RValue* slot) { RValue_FreeToUndefined(slot); }
// Copies a stored value out for a script: the top byte of the kind word (the
// nested marks) is cleared on the copy.
void DS_CopyOutUnmarked(RValue* result, const RValue* slot);

// The most value slots one container holds (a list's length, a grid's
// cells): 2^26, 1 GiB of values. Growth past it is refused: `DS_SlotsAllowed`
// prints "<what>: <count> values is more than a data structure holds (<max>)"
// on the error console and gives false.
inline constexpr int64_t DS_MAX_SLOTS = int64_t(1) << 26;
bool DS_SlotsAllowed(int64_t count, const char* what);

// Grows a managed block of value slots to at least `count` slots; the new part
// reads as the real 0. Blocks never shrink.
void DS_GrowSlots(RValue** storage, int64_t count);

// A value in 0 .. n-1 from the runner's generator (n >= 1).
int32_t DS_RandomInt(int32_t n);

// How the collector visits the values a container holds.
using DS_MarkFunction = void (*)(RValue* value, void* context);

// The order sorts use: numbers, then strings, then every other kind; inside
// numbers and inside strings the value comparison (with the precision), inside
// the rest kind then payload. Unlike the bare comparison it orders every pair
// of kinds one way, so a mixed list has one sorted order.
int DS_SortOrder(const RValue* a, const RValue* b);

// Stable sort of `count` items with a caller's "a before b" test. A merge
// sort: safe with any test (it never reads outside the range, whatever the
// test answers), O(n log n), and equal items keep their order.
void DS_StableSort(int32_t* items, int32_t count, bool (*before)(int32_t a, int32_t b, void* context), void* context);
// The same sort with the test inlined, over items of any copyable kind: the
// same merges, so the same order.
template <typename Item, typename Before>
void DS_StableSortBy(Item* items, int32_t count, Before before) {
  if (count < 2) return;
  std::vector<Item> scratch(static_cast<size_t>(count));
  Item* from = items;
  Item* to = scratch.data();
  // Short runs by insertion first, then bottom-up merges.
  constexpr int32_t kRun = 16;
  for (int32_t start = 0; start < count; start += kRun) {
    const int32_t end = start + kRun < count ? start + kRun : count;
    for (int32_t i = start + 1; i < end; ++i) {
      const Item item = from[i];
      int32_t j = i;
      while (j > start && before(item, from[j - 1])) {
        from[j] = from[j - 1];
        --j;
      }
      from[j] = item;
    }
  }
  for (int32_t width = kRun; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      const int32_t mid = lo + width < count ? lo + width : count;
      const int32_t hi = lo + 2 * width < count ? lo + 2 * width : count;
      int32_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = before(from[j], from[i]) ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    Item* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) std::copy(from, from + count, items);
}
