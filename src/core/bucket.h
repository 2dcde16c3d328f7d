// Fixed-size block pools. A pool hands out blocks of one size carved from
// large pages taken from the C heap; freed blocks go on a free list and are
// reused, pages are kept until the pool is reset. Pools take no lock: the
// memory manager calls its pools under its own lock, other owners use theirs
// from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/value/memory.h"
#include "platform/process.h"

#include "core/sanitised.h"

#if defined(VESK_ADDRESS_SANITISED)
#include <sanitizer/asan_interface.h>
#define VESK_POOL_POISON(addr, size) ASAN_POISON_MEMORY_REGION((addr), (size))
#define VESK_POOL_UNPOISON(addr, size) ASAN_UNPOISON_MEMORY_REGION((addr), (size))
#else
#define VESK_POOL_POISON(addr, size) ((void)(addr), (void)(size))
#define VESK_POOL_UNPOISON(addr, size) ((void)(addr), (void)(size))
#endif

// The face every pool shows to the memory manager and to consistency walks.
// The destructor is protected and non-virtual: pools are never deleted through
// this type (the memory manager's pools live for the whole process).
class CBucketBase {
 public:
  // Forgets every page and block. Pages go back to the C heap, so every block
  // of the pool must be dead by then.
  virtual void Reset() = 0;
  // Walks the free list; a free block outside the pool's pages means the heap
  // is corrupt and the process stops. Returns true otherwise.
  virtual bool Validate() = 0;
  virtual size_t BlockSize() const = 0;
  // Takes a block of this pool back. Always true.
  virtual bool FreeBlock(void* block) = 0;

 protected:
  constexpr CBucketBase() = default;
  ~CBucketBase() = default;
};

// Every page starts with this header; the blocks follow, aligned to their size.
struct CBucketPage {
  CBucketPage* next;
  CBucketBase* owner;
};
static_assert(sizeof(CBucketPage) == 16);

// A pool of `blockSize`-byte blocks in pages whose body holds `poolBytes`.
// `registered` 1 enters every page into the memory manager's page registry so
// that MemoryManager_Free and MemoryManager_Realloc recognise its blocks;
// pools of other owners pass 0 and keep to themselves.
template <size_t blockSize, size_t poolBytes, int registered>
class CBucket final : public CBucketBase {
  static_assert(blockSize >= sizeof(void*) && (blockSize & (blockSize - 1)) == 0,
                "blocks hold the free-list link and are aligned to their size");
  static_assert(poolBytes % blockSize == 0 && poolBytes / blockSize >= 2, "a page holds at least one block");

 public:
  static constexpr size_t kPageBytes = sizeof(CBucketPage) + poolBytes + blockSize;
  static constexpr int32_t kBlocksPerPage = static_cast<int32_t>(poolBytes / blockSize - 1);

  constexpr CBucket() = default;
  CBucket(const CBucket&) = delete;
  CBucket& operator=(const CBucket&) = delete;

  // Pops a free block, adding a page first when none is left. The block reads
  // 0x78 apart from its first word unless `clear` asks for zeros.
  void* Alloc(bool clear) {
    if (freeList == nullptr) AddPage();
    FreeNode* node = freeList;
    VESK_POOL_UNPOISON(node, blockSize);
    freeList = node->next;
    ++usedCount;
    --freeCount;
    if (clear) std::memset(node, 0, blockSize);
    return node;
  }

  void Reset() override {
    while (pages != nullptr) {
      CBucketPage* page = pages;
      pages = page->next;
      if constexpr (registered != 0) MemoryManager_UnregisterPage(page);
      VESK_POOL_UNPOISON(page, kPageBytes);
      std::free(page);
    }
    freeList = nullptr;
    usedCount = 0;
    freeCount = 0;
  }

  bool Validate() override {
    uint64_t visited = 0;
    for (FreeNode* node = freeList; node != nullptr; node = node->next) {
      ++visited;
      if (!Contains(node)) {
        MemoryManager_CountValidatedBlocks(visited);
        MemoryManager_MarkCorrupt();
        std::fputs("Heap corruption: a free pool block lies outside its pool\n", stderr);
        Process_Exit(-1);
      }
    }
    MemoryManager_CountValidatedBlocks(visited);
    return true;
  }

  size_t BlockSize() const override { return blockSize; }

  bool FreeBlock(void* block) override {
    PushFree(block);
    --usedCount;
    ++freeCount;
    return true;
  }

  // True when `p` lies inside one of this pool's pages (header included).
  bool Contains(const void* p) const {
    auto addr = reinterpret_cast<uintptr_t>(p);
    for (const CBucketPage* page = pages; page != nullptr; page = page->next) {
      auto first = reinterpret_cast<uintptr_t>(page);
      if (addr >= first && addr < first + sizeof(CBucketPage) + poolBytes) return true;
    }
    return false;
  }

  int32_t UsedCount() const { return usedCount; }
  int32_t FreeCount() const { return freeCount; }
  const CBucketPage* Pages() const { return pages; }

 private:
  struct FreeNode {
    FreeNode* next;
  };

  void AddPage() {
    auto* page = static_cast<CBucketPage*>(std::malloc(kPageBytes));
    if (page == nullptr) MemoryManager_OutOfMemory(kPageBytes);
    std::memset(page + 1, 0x78, kPageBytes - sizeof(CBucketPage));
    VESK_POOL_POISON(page + 1, kPageBytes - sizeof(CBucketPage));
    page->owner = this;
    page->next = pages;
    pages = page;
    if constexpr (registered != 0) MemoryManager_RegisterPage(page, kPageBytes);

    auto body = reinterpret_cast<uintptr_t>(page + 1);
    uintptr_t first = (body + blockSize - 1) & ~static_cast<uintptr_t>(blockSize - 1);
    // Pushed from the top down so that blocks come out in address order.
    for (int32_t i = kBlocksPerPage - 1; i >= 0; --i) {
      PushFree(reinterpret_cast<void*>(first + static_cast<uintptr_t>(i) * blockSize));
    }
    freeCount += kBlocksPerPage;
  }

  // Free blocks are poisoned for the address sanitiser except for their link.
  void PushFree(void* block) {
    FreeNode* node = static_cast<FreeNode*>(block);
    VESK_POOL_UNPOISON(node, sizeof(FreeNode));
    node->next = freeList;
    VESK_POOL_POISON(reinterpret_cast<char*>(node) + sizeof(FreeNode), blockSize - sizeof(FreeNode));
    freeList = node;
  }

  CBucketPage* pages = nullptr;
  FreeNode* freeList = nullptr;
  int32_t usedCount = 0;
  int32_t freeCount = 0;
};
