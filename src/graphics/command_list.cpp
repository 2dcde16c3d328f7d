#include "command_list.h"

#include <algorithm>
#include <cstring>

namespace {
// A frame of the world records a few KiB, a crowd's about 14 KiB in some
// 650 calls. A list starts small and each new chunk is twice the one
// before, up to the largest size, so a list holds about what its largest
// frame needed: the heap keeps freed pages, so a chunk it hands out is
// mostly resident from the start, used or not.
constexpr size_t kFirstChunkBytes = size_t{64} << 10;
constexpr size_t kLargestChunkBytes = size_t{1} << 20;
// Every so many recordings (four seconds: a list is recorded every other
// frame) a list gives back what none of them needed, so an unusually large
// frame (a burst of effects, a crowd that left) is not held for good, while
// frames that come back within a few seconds keep theirs.
constexpr uint64_t kRecordingsLookedAt = 60;
}  // namespace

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
  const size_t grown = chunks_.empty() ? kFirstChunkBytes : std::min(2 * chunks_.back().size, kLargestChunkBytes);
  chunk.size = std::max(grown, bytes);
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
  // The chunks are filled in order, so those this recording reached are the
  // first ones, up to the one being filled.
  const size_t reached = chunks_.empty() || chunks_[current_].used == 0 ? current_ : current_ + 1;
  mostChunks_ = std::max(mostChunks_, reached);
  mostCalls_ = std::max(mostCalls_, calls_.size());
  calls_.clear();
  for (Chunk& chunk : chunks_) chunk.used = 0;
  current_ = 0;
  if (++recordings_ % kRecordingsLookedAt == 0) GiveBackWhatWasNotNeeded();
}

void GR_CommandList::GiveBackWhatWasNotNeeded() {
  chunks_.erase(chunks_.begin() + ptrdiff_t(mostChunks_), chunks_.end());
  // A list grown by doubling holds less than twice what it needed.
  if (calls_.capacity() > 2 * mostCalls_) {
    std::vector<Entry> fewer;
    fewer.reserve(mostCalls_);
    calls_.swap(fewer);
  }
  mostChunks_ = mostCalls_ = 0;
}
