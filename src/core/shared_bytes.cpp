// Blocks of the managed heap with several owners.
#include <atomic>
#include <new>

#include "core/value.h"

struct SharedBytes {
  std::atomic<int32_t> holders;
  void* block;
};

SharedBytes* SharedBytes_Create(void* block) { return new (MEM_ALLOC(sizeof(SharedBytes))) SharedBytes{{1}, block}; }

void SharedBytes_Hold(SharedBytes* shared) { shared->holders.fetch_add(1, std::memory_order_relaxed); }

void SharedBytes_Release(SharedBytes* shared) {
  if (shared->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  MEM_FREE(shared->block);
  shared->~SharedBytes();
  MEM_FREE(shared);
}

int32_t SharedBytes_Holders(const SharedBytes* shared) { return shared->holders.load(std::memory_order_acquire); }

void* SharedBytes_Block(const SharedBytes* shared) { return shared->block; }

void* SharedBytes_TakeBack(SharedBytes* shared) {
  void* block = shared->block;
  shared->~SharedBytes();
  MEM_FREE(shared);
  return block;
}
