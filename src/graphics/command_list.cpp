#include "command_list.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kChunkBytes = size_t{1} << 20;
}

void* GR_CommandList::Allocate(size_t bytes, size_t alignment) {
  for (; current_ < chunks_.size(); ++current_) {
    Chunk& chunk = chunks_[current_];
    const size_t start = (chunk.used + alignment - 1) & ~(alignment - 1);
    if (start + bytes <= chunk.size) {
      chunk.used = start + bytes;
      return chunk.bytes.get() + start;
    }
  }
  // A chunk of its own for a large copy; the next small one starts after it.
  Chunk chunk;
  chunk.size = std::max(kChunkBytes, bytes);
  chunk.bytes = std::make_unique_for_overwrite<std::byte[]>(chunk.size);
  chunk.used = bytes;
  chunks_.push_back(std::move(chunk));
  current_ = chunks_.size() - 1;
  return chunks_.back().bytes.get();
}

void* GR_CommandList::Copy(const void* data, size_t bytes) {
  void* copy = Allocate(bytes, alignof(std::max_align_t));
  if (bytes != 0) std::memcpy(copy, data, bytes);
  return copy;
}

void GR_CommandList::Replay(GraphicsDevice& device) const {
  for (const Entry& entry : calls_) entry.run(device, entry.call);
}

void GR_CommandList::Clear() {
  calls_.clear();
  for (Chunk& chunk : chunks_) chunk.used = 0;
  current_ = 0;
}
