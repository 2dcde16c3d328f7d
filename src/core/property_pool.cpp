#include "property_pool.h"

#include "bucket.h"

namespace {

// 1 MiB of cells per block: 65,535 cells once aligned.
using PropertyBucket = CBucket<16, 1048576, 0>;
static_assert(PropertyBucket::kBlocksPerPage == 65535);

PropertyBucket& Pool() {
  static PropertyBucket pool;
  return pool;
}

}  // namespace

RValue* PropertyPool_Take(uint32_t kind) {
  auto* cell = static_cast<RValue*>(Pool().Alloc(false));
  cell->i64 = 0;
  cell->flags = 0;
  cell->kind = kind;
  return cell;
}

bool PropertyPool_Give(RValue* cell) {
  if (cell == nullptr || !Pool().Contains(cell)) return false;
  return Pool().FreeBlock(cell);
}

bool PropertyPool_Validate() { return Pool().Validate(); }
int32_t PropertyPool_UsedCount() { return Pool().UsedCount(); }
int32_t PropertyPool_FreeCount() { return Pool().FreeCount(); }
