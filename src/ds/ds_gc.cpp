#include "core/program.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

struct MarkTarget {
  uint32_t* bitmap;
  int32_t bitCount;
};

void MarkOne(RValue* value, void* context) {
  const auto* target = static_cast<const MarkTarget*>(context);
  GC_MarkValue(value, target->bitmap, target->bitCount);
}

template <typename T>
void MarkEvery(T** (*table)(int32_t*), MarkTarget& target) {
  int32_t count = 0;
  T** slots = table(&count);
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i] != nullptr) slots[i]->Mark(MarkOne, &target);
  }
}

}  // namespace

void DS_MarkForCollector(uint32_t* bitmap, int32_t bitCount) {
  DSLockGuard lock;
  MarkTarget target{bitmap, bitCount};
  MarkEvery(DS_GetMapTable, target);
  MarkEvery(DS_GetListTable, target);
  MarkEvery(DS_GetStackTable, target);
  MarkEvery(DS_GetQueueTable, target);
  MarkEvery(DS_GetGridTable, target);
  MarkEvery(DS_GetPriorityTable, target);
}
