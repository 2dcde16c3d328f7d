#include "receive_storage.h"

#include <algorithm>
#include <cstring>

#include "core/value.h"

ReceiveStorage::~ReceiveStorage() { MEM_FREE(block_); }

void ReceiveStorage::Reallocate(size_t size, size_t keep) {
  if (size == size_) return;
  auto* grown = size > 0 ? static_cast<uint8_t*>(MEM_ALLOC(size)) : nullptr;
  keep = std::min({keep, size, size_});
  if (keep > 0) std::memcpy(grown, block_, keep);
  MEM_FREE(block_);
  block_ = grown;
  size_ = size;
}

uint8_t* ReceiveStorage::Release() {
  uint8_t* block = block_;
  block_ = nullptr;
  size_ = 0;
  return block;
}
