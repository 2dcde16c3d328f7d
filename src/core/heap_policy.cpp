// How the C heap under the managed heap keeps and gives back free memory,
// for the whole process.
#include <malloc.h>

#include "core/value/memory.h"

namespace {

constexpr int kKeptFreeBytes = 128 << 20;
// The largest block the allocator's own sliding threshold would come to take
// from its heap rather than map (glibc's most on 64 bits).
constexpr int kLargestHeapBlock = 32 << 20;
// Less than a few megabytes free is not worth the walk through the
// allocator's free lists.
constexpr size_t kLongFreeBytes = size_t{4} << 20;

}  // namespace

void MemoryManager_KeepFreedPages() {
  // A driver working on a thread of its own allocates from an arena of its
  // own, and frees most of it at the end of each frame: with the allocator's
  // default, those pages go back to the system and fault in again at the next
  // frame (Mesa's software rasteriser: every frame, a frame's worth of
  // drawing). Kept, they are used again.
  mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  // Setting the trim threshold also stops the allocator raising its mapping
  // threshold from 128 KiB as large blocks come and go: every block past it
  // (a long text from the server, an image) would be mapped afresh and fault
  // in page by page each time. Large blocks come from the kept heap instead.
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

void MemoryManager_GiveBackLongFreePages() {
  const struct mallinfo2 held = mallinfo2();
  if (held.fordblks > kLongFreeBytes) malloc_trim(0);
}
