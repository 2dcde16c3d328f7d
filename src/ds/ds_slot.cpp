#include "ds/ds_slot.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/memory.h"

namespace {
double g_precision = 1e-08;
}

double DS_GetPrecision() { return g_precision; }
void DS_SetPrecision(double precision) { g_precision = std::fabs(precision); }

void DS_CopyOutUnmarked(RValue* result, const RValue* slot) {
  RValue_Assign(result, slot);
  result->kind &= 0x00FFFFFFu;
}

void DS_GrowSlots(RValue** storage, int64_t count) {
  if (count <= 0) return;
  MemoryManager_ReallocPtr(reinterpret_cast<void**>(storage), size_t(count) * sizeof(RValue), __FILE__, __LINE__);
}

void DS_StableSort(int32_t* items, int32_t count, bool (*before)(int32_t a, int32_t b, void* context), void* context) {
  if (count < 2) return;
  std::vector<int32_t> scratch(static_cast<size_t>(count));
  int32_t* from = items;
  int32_t* to = scratch.data();
  // Short runs by insertion first, then bottom-up merges.
  constexpr int32_t kRun = 16;
  for (int32_t start = 0; start < count; start += kRun) {
    const int32_t end = start + kRun < count ? start + kRun : count;
    for (int32_t i = start + 1; i < end; ++i) {
      const int32_t item = from[i];
      int32_t j = i;
      while (j > start && before(item, from[j - 1], context)) {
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
      while (i < mid && j < hi) to[k++] = before(from[j], from[i], context) ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    int32_t* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) std::memcpy(items, from, size_t(count) * sizeof(int32_t));
}
