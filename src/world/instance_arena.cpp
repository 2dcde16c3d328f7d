#include "instance_arena.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#include "core/sanitised.h"
#include "core/value.h"
#include "platform/process.h"

namespace {

// The leak checker scans the heap, not our own mappings: what a live
// instance points to would read as leaked unless its block is a root.
void RegisterLeakRoot(void* block, size_t bytes) {
#ifdef VESK_ADDRESS_SANITISED
  __lsan_register_root_region(block, bytes);
#else
  (void)block, (void)bytes;
#endif
}

// Transparent huge pages are this size: an aligned block of it can be one.
constexpr size_t kBlockBytes = size_t(2) << 20;
constexpr size_t kLine = 64;

struct FreeRecord {
  FreeRecord* next;
};

struct Arena {
  size_t recordBytes = 0;  // fixed by the first record asked for
  char* unused = nullptr;  // the part of the newest block not handed out yet
  char* end = nullptr;
  // Freed records, reused oldest first: a record stays free (and poisoned
  // for the address sanitiser) as long as possible, so that a pointer kept
  // to a destroyed instance meets a freed record, not a new instance.
  FreeRecord* oldest = nullptr;
  FreeRecord* newest = nullptr;
};
Arena g_arena;

// A block aligned to its size, mapped on its own: twice the size is mapped
// and the ends outside the aligned block are given back.
char* MapBlock() {
  void* mapped = mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) MemoryManager_OutOfMemory(kBlockBytes);
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t block = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
  if (block > start) munmap(mapped, block - start);
  const uintptr_t tail = start + 2 * kBlockBytes - (block + kBlockBytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(block + kBlockBytes), tail);
  // Only a hint: without huge pages the block is an ordinary mapping.
  madvise(reinterpret_cast<void*>(block), kBlockBytes, MADV_HUGEPAGE);
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(block), kBlockBytes);
  RegisterLeakRoot(reinterpret_cast<void*>(block), kBlockBytes);
  return reinterpret_cast<char*>(block);
}

}  // namespace

void* InstanceArena_Alloc(size_t size) {
  Arena& a = g_arena;
  const size_t bytes = (size + kLine - 1) & ~(kLine - 1);
  if (a.recordBytes == 0) a.recordBytes = bytes;
  if (bytes != a.recordBytes) {
    std::fputs("Instance records of two sizes\n", stderr);
    Process_Exit(-1);
  }
  void* record;
  if (a.oldest != nullptr) {
    FreeRecord* r = a.oldest;
    ASAN_UNPOISON_MEMORY_REGION(r, sizeof(FreeRecord));
    a.oldest = r->next;
    if (a.oldest == nullptr) a.newest = nullptr;
    record = r;
  } else {
    if (a.unused == nullptr || size_t(a.end - a.unused) < bytes) {
      a.unused = MapBlock();
      a.end = a.unused + kBlockBytes;
    }
    record = a.unused;
    a.unused += bytes;
  }
  ASAN_UNPOISON_MEMORY_REGION(record, bytes);
  return record;
}

void InstanceArena_Free(void* record) {
  if (record == nullptr) return;
  Arena& a = g_arena;
  auto* r = static_cast<FreeRecord*>(record);
  r->next = nullptr;
  ASAN_POISON_MEMORY_REGION(r, a.recordBytes);
  if (a.newest != nullptr) {
    ASAN_UNPOISON_MEMORY_REGION(a.newest, sizeof(FreeRecord));
    a.newest->next = r;
    ASAN_POISON_MEMORY_REGION(a.newest, sizeof(FreeRecord));
  } else {
    a.oldest = r;
  }
  a.newest = r;
}
