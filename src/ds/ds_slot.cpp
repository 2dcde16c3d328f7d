#include "ds/containers.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"

namespace {
double g_precision = 1e-08;
}

double DS_GetPrecision() { return g_precision; }
void DS_SetPrecision(double precision) { g_precision = std::fabs(precision); }

bool DS_SlotsAllowed(int64_t count, const char* what) {
  if (count <= DS_MAX_SLOTS) return true;
  ErrorConsole()->Output("%s: %lld values is more than a data structure holds (%lld)\n", what, (long long)count,
                         (long long)DS_MAX_SLOTS);
  return false;
}

void DS_GrowSlots(RValue** storage, int64_t count) {
  if (count <= 0) return;
  MemoryManager_ReallocPtr(reinterpret_cast<void**>(storage), size_t(count) * sizeof(RValue), __FILE__, __LINE__);
}

void DS_StableSort(int32_t* items, int32_t count, bool (*before)(int32_t a, int32_t b, void* context), void* context) {
  DS_StableSortBy(items, count, [before, context](int32_t a, int32_t b) { return before(a, b, context); });
}
