#include "core/value/memory.h"

#include "core/diagnostics.h"
#include "platform/dialog.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sched.h>
#include <execinfo.h>

#include "bucket.h"
#include "platform/mutex.h"
#include "platform/process.h"

namespace {

// ---------------------------------------------------------------------------
// Large blocks: a 16-byte header in front of the pointer handed out.
//   0: requested size, low 32 bits    4: 0xDEADC0DE
//   8: 0xBAADB00B                    12: requested size, high 32 bits (0 below 4 GiB)
// ---------------------------------------------------------------------------

constexpr size_t kHeaderBytes = 16;
constexpr uint32_t kGuard1 = 0xDEADC0DE;
constexpr uint32_t kGuard2 = 0xBAADB00B;
// A preceding word with the top bit set and an offset below this marks an
// interior pointer of a large block.
constexpr uint32_t kOffsetFlag = 0x80000000u;
constexpr uint32_t kOffsetLimit = 8192;

// Reads a little-endian word that may lie before a foreign pointer: such
// bytes belong to somebody else's allocation (or the sanitiser's red zone),
// so the read is done byte by byte and kept out of the sanitisers' checks
// (address and thread alike: it is a deliberate look at foreign memory).
__attribute__((no_sanitize("address", "thread"))) uint32_t PeekWord(const void* at) {
  const auto* b = static_cast<const volatile unsigned char*>(at);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void PokeWord(void* at, uint32_t value) { std::memcpy(at, &value, 4); }

bool HasGuards(const void* p) {
  const auto* header = static_cast<const char*>(p) - kHeaderBytes;
  return PeekWord(header + 4) == kGuard1 && PeekWord(header + 8) == kGuard2;
}

size_t HeaderSize(const void* p) {
  const auto* header = static_cast<const char*>(p) - kHeaderBytes;
  return static_cast<size_t>(PeekWord(header)) | static_cast<size_t>(PeekWord(header + 12)) << 32;
}

// The start of the large block's data that `p` lies inside of when `p` is an
// offset block, else null.
const char* OffsetBlockBase(const void* p) {
  uint32_t word = PeekWord(static_cast<const char*>(p) - 4);
  if ((word & kOffsetFlag) == 0) return nullptr;
  uint32_t offset = word & ~kOffsetFlag;
  if (offset >= kOffsetLimit) return nullptr;
  return static_cast<const char*>(p) - offset;
}

// ---------------------------------------------------------------------------
// State. Everything below is touched only under the lock.
// ---------------------------------------------------------------------------

// The manager's lock: held for a few dozen instructions per call, so a
// spinning lock with no system call beats a mutex. Recursive, since pool
// growth registers its page under the lock it already holds.
// Constant-initialised and never destroyed: static destructors may still free.
constinit RecursiveSpinLock g_lock;
RecursiveSpinLock& Lock() { return g_lock; }

struct PageRange {
  uintptr_t first;
  uintptr_t last;
};

constinit std::atomic<bool> g_poolingEnabled{true};
constinit std::atomic<bool> g_poolsReady{false};
// Bumped whenever a page leaves the registry: a thread's cached page and
// blocks from an older generation may name memory that is gone.
constinit std::atomic<uint64_t> g_pageGeneration{1};
constinit PageRange* g_pages = nullptr;
constinit size_t g_pageCount = 0;
constinit size_t g_pageCapacity = 0;

constinit uint64_t g_bytesInUse = 0;
constinit uint64_t g_blockCount = 0;
constinit std::atomic<uint64_t> g_frame{0};
constinit std::atomic<bool> g_corrupt{false};
constinit std::atomic<uint64_t> g_validated{0};

constinit CBucket<8, 131072, 1> g_pool8;
constinit CBucket<16, 262144, 1> g_pool16;
constinit CBucket<32, 262144, 1> g_pool32;
constinit CBucket<64, 524288, 1> g_pool64;
constinit CBucket<128, 524288, 1> g_pool128;
constinit CBucket<256, 1048576, 1> g_pool256;
constinit CBucket<16384, 262144, 1> g_pool16k;

// A cleared block comes from calloc, which need not write the fresh pages
// a large block is mapped in (they are zero already): a megabytes-long
// message buffer is not walked once to be cleared before it is filled.
void* CheckedMalloc(size_t bytes, bool clear) {
  void* p = clear ? std::calloc(1, bytes) : std::malloc(bytes);
  if (p == nullptr) MemoryManager_OutOfMemory(bytes);
  return p;
}

// The page that the last lookup found: blocks freed together mostly share
// their page, which saves the search. Empty ({1, 0}) when none.
constinit PageRange g_lastPage{1, 0};

// The page whose range holds `p`, or null.
CBucketPage* FindPage(const void* p) {
  auto addr = reinterpret_cast<uintptr_t>(p);
  if (addr >= g_lastPage.first && addr <= g_lastPage.last) return reinterpret_cast<CBucketPage*>(g_lastPage.first);
  // First page starting above addr; the one before it is the only candidate.
  const PageRange* begin = g_pages;
  const PageRange* end = g_pages + g_pageCount;
  const PageRange* it = std::upper_bound(begin, end, addr, [](uintptr_t a, const PageRange& r) { return a < r.first; });
  if (it == begin) return nullptr;
  --it;
  if (addr > it->last) return nullptr;
  g_lastPage = *it;
  return reinterpret_cast<CBucketPage*>(it->first);
}

CBucketBase* FindPool(const void* p) {
  if (g_pageCount == 0) return nullptr;
  CBucketPage* page = FindPage(p);
  return page != nullptr ? page->owner : nullptr;
}

void SetUpPools() {
  g_pool8.Reset();
  g_pool16.Reset();
  g_pool32.Reset();
  g_pool64.Reset();
  g_pool128.Reset();
  g_pool256.Reset();
  g_pool16k.Reset();
  g_poolsReady = true;
}

// A pooled block for `size`, or null when the size goes to the C heap.
// Reallocation copies a pool block's whole size, so the slack past `size` is
// zeroed even when `clear` is not asked for: the grown part of a block then
// reads as zero whichever path served it.
template <typename Pool>
void* TakeFrom(Pool& pool, size_t size, bool clear) {
  auto* p = static_cast<char*>(pool.Alloc(clear));
  if (!clear && size < pool.BlockSize()) std::memset(p + size, 0, pool.BlockSize() - size);
  return p;
}

void* PoolAlloc(size_t size, bool clear) {
  if (!g_poolingEnabled) return nullptr;
  if (!g_poolsReady) SetUpPools();
  if (size > 256) return size == 16384 ? g_pool16k.Alloc(clear) : nullptr;
  if (size <= 8) return TakeFrom(g_pool8, size, clear);
  if (size <= 16) return TakeFrom(g_pool16, size, clear);
  if (size <= 32) return TakeFrom(g_pool32, size, clear);
  if (size <= 64) return TakeFrom(g_pool64, size, clear);
  if (size <= 128) return TakeFrom(g_pool128, size, clear);
  return TakeFrom(g_pool256, size, clear);
}

// ---------------------------------------------------------------------------
// Per-thread block caches. Taking the lock costs an atomic exchange, which is
// most of a pooled allocation; each thread keeps a stack of free blocks of
// every small size class, so the common alloc and free touch no shared state
// and not even the block's own memory. Blocks move between a thread and the
// pools a batch at a time, through a shared stash per class (under the lock),
// so a thread that frees what another allocates costs two copies of a batch of
// pointers rather than a walk of a free list. Cached and stashed blocks count
// as used in their pool; a thread's blocks go back when the thread ends.
// ---------------------------------------------------------------------------

constexpr int kSmallClasses = 6;     // 8, 16, 32, 64, 128 and 256 bytes
constexpr int32_t kCacheBatch = 32;  // blocks moved to or from a thread at once
// Blocks a thread keeps of one class: one short of four batches, so that a
// class's stack with its count fills 1 KiB and is found with a shift.
constexpr int32_t kCacheCapacity = 4 * kCacheBatch - 1;
constexpr int32_t kStashCapacity = 256 * kCacheBatch;  // blocks the stash keeps of one class

struct SizeClassCache {
  int64_t count;
  void* blocks[kCacheCapacity];  // a stack: the block freed last is handed out first
};
static_assert(sizeof(SizeClassCache) == 1024);

// The small-pool pages a thread has freed into, direct-mapped by address so
// that a free looks at one slot. A page spans several slots; each is filled
// when a free through the lock first lands in it. Zero bytes: empty.
constexpr int kPageSlots = 64;
constexpr int kPageSlotShift = 16;

struct CachedPage {
  uintptr_t first;
  uint32_t bytes;        // small-pool pages are far below 4 GiB
  uint32_t stackOffset;  // of its class's stack in the thread's cache
};
static_assert(sizeof(CachedPage) == 16);

struct ThreadCache {
  SizeClassCache classes[kSmallClasses];
  CachedPage pages[kPageSlots];
  uint64_t generation;  // of the page registry the pages belong to
};

constinit thread_local ThreadCache t_cache{};

// A class's stack is found from its byte offset with no shift, so a free
// reaches it with one add.
uint32_t StackOffsetOf(int sizeClass) {
  return static_cast<uint32_t>(offsetof(ThreadCache, classes) + size_t(sizeClass) * sizeof(SizeClassCache));
}

SizeClassCache& StackAt(ThreadCache& cache, size_t offset) {
  return *reinterpret_cast<SizeClassCache*>(reinterpret_cast<char*>(&cache) + offset);
}

int ClassOfStack(const ThreadCache& cache, const SizeClassCache& slot) {
  return static_cast<int>(&slot - cache.classes);
}

struct Stash {
  int32_t count;
  void* blocks[kStashCapacity];
};
constinit Stash g_stash[kSmallClasses]{};

CBucketBase* SmallPool(int sizeClass) {
  static CBucketBase* const pools[kSmallClasses] = {&g_pool8, &g_pool16, &g_pool32, &g_pool64, &g_pool128, &g_pool256};
  return pools[sizeClass];
}

// 1..8 bytes: class 0, 9..16: class 1, and so on up to 129..256: class 5.
// Unsigned, so that indexing with it needs no sign extension.
unsigned SizeClassOf(size_t size) { return static_cast<unsigned>(std::bit_width((size - 1) | 7)) - 3; }

int SizeClassOfPool(const CBucketBase* pool) {
  for (int c = 0; c < kSmallClasses; ++c) {
    if (SmallPool(c) == pool) return c;
  }
  return -1;
}

size_t ClassBytes(int sizeClass) { return size_t{8} << sizeClass; }

// A block straight from the class's pool. Under the lock.
void* PoolTake(int sizeClass) {
  switch (sizeClass) {
    case 0: return g_pool8.Alloc(false);
    case 1: return g_pool16.Alloc(false);
    case 2: return g_pool32.Alloc(false);
    case 3: return g_pool64.Alloc(false);
    case 4: return g_pool128.Alloc(false);
    default: return g_pool256.Alloc(false);
  }
}

// The slot's byte offset comes straight from the address, with one shift and
// one mask.
CachedPage& PageSlot(ThreadCache& cache, uintptr_t addr) {
  constexpr int kSlotBytesShift = std::countr_zero(sizeof(CachedPage));
  uintptr_t offset = (addr >> (kPageSlotShift - kSlotBytesShift)) & ((kPageSlots - 1) * sizeof(CachedPage));
  return *reinterpret_cast<CachedPage*>(reinterpret_cast<char*>(cache.pages) + offset);
}

// Forgets the cached pages once the registry has lost a page since: a range
// may now belong to another owner. Cached blocks stay good, since the small
// pools are never reset once set up.
[[gnu::noinline]] void ForgetCachedPages(ThreadCache& cache, uint64_t generation) {
  cache.generation = generation;
  for (CachedPage& page : cache.pages) page = CachedPage{};
}

void RefreshCachedPages(ThreadCache& cache) {
  uint64_t generation = g_pageGeneration.load(std::memory_order_acquire);
  if (cache.generation != generation) ForgetCachedPages(cache, generation);
}

// Moves the `count` coldest blocks of a thread's class (the bottom of its
// stack) to the stash, and what the stash has no room for to the pool. Under
// the lock.
void ReturnCached(SizeClassCache& slot, int sizeClass, int64_t wanted) {
  auto count = static_cast<int32_t>(std::min(wanted, slot.count));
  Stash& stash = g_stash[sizeClass];
  int32_t stashed = std::min(count, kStashCapacity - stash.count);
  std::memcpy(stash.blocks + stash.count, slot.blocks, size_t(stashed) * sizeof(void*));
  stash.count += stashed;
  CBucketBase* pool = SmallPool(sizeClass);
  for (int32_t i = stashed; i < count; ++i) pool->FreeBlock(slot.blocks[i]);
  slot.count -= count;
  std::memmove(slot.blocks, slot.blocks + count, size_t(slot.count) * sizeof(void*));
}

// Gives every cached block back when its thread ends.
struct ThreadCacheFlush {
  ~ThreadCacheFlush() {
    std::lock_guard lock(Lock());
    for (int c = 0; c < kSmallClasses; ++c) ReturnCached(t_cache.classes[c], c, t_cache.classes[c].count);
  }
};
thread_local ThreadCacheFlush t_cacheFlush;

// Fills an empty class stack with a batch from the stash, or from the pool
// when the stash is empty. Blocks leave the stack in the pool's order. Kept
// out of line, as is every path that takes the lock, so that the common
// alloc and free stay short.
[[gnu::noinline]] void Refill(SizeClassCache& slot, int sizeClass) {
  (void)&t_cacheFlush;  // registers the flush at thread exit
  size_t bytes = ClassBytes(sizeClass);
  std::lock_guard lock(Lock());
  if (!g_poolsReady.load(std::memory_order_relaxed)) SetUpPools();
  Stash& stash = g_stash[sizeClass];
  int32_t taken = std::min(kCacheBatch, stash.count);
  stash.count -= taken;
  std::memcpy(slot.blocks, stash.blocks + stash.count, size_t(taken) * sizeof(void*));
  for (int32_t i = kCacheBatch - 1; i >= taken; --i) {
    slot.blocks[i] = PoolTake(sizeClass);
    VESK_POOL_POISON(slot.blocks[i], bytes);
  }
  slot.count = kCacheBatch;
}

[[gnu::noinline]] void Spill(SizeClassCache& slot, int sizeClass) {
  std::lock_guard lock(Lock());
  ReturnCached(slot, sizeClass, kCacheBatch);
}

// Puts a freed block of a small class on the thread's stack; a full stack
// sends its coldest batch away first.
void PushFreed(ThreadCache& cache, SizeClassCache& slot, void* p) {
  int sizeClass = ClassOfStack(cache, slot);
  if (slot.count == kCacheCapacity) Spill(slot, sizeClass);
  VESK_POOL_POISON(p, ClassBytes(sizeClass));
  slot.blocks[slot.count++] = p;
}

// The common alloc and free below call nothing but these, and only as their
// last step: with no call to come back from, they save no registers and stay
// a dozen instructions or so.

template <size_t kBytes>
[[gnu::always_inline]] inline void* ZeroWhole(void* p) {
  std::memset(p, 0, kBytes);
  return p;
}

// Zeroes what the caller did not ask for, as TakeFrom does: the whole block
// when `clear`, else the slack past `size`. A block of the smallest classes
// (a string's record, say) is zeroed whole with no call: the caller writes
// over what it asked for.
[[gnu::noinline]] void* ZeroUnasked(void* p, size_t size, bool clear) {
  int sizeClass = static_cast<int>(SizeClassOf(size));
  switch (sizeClass) {
    case 0: return ZeroWhole<8>(p);
    case 1: return ZeroWhole<16>(p);
    case 2: return ZeroWhole<32>(p);
    case 3: return ZeroWhole<64>(p);
    default: break;
  }
  size_t bytes = ClassBytes(sizeClass);
  size_t from = clear ? 0 : size;
  std::memset(static_cast<char*>(p) + from, 0, bytes - from);
  return p;
}

[[gnu::noinline]] void* RefillAndAlloc(size_t size, bool clear) {
  auto sizeClass = static_cast<int>(SizeClassOf(size));
  Refill(t_cache.classes[sizeClass], sizeClass);
  return MemoryManager_AllocBlock(size, nullptr, 0, clear);
}

[[gnu::noinline]] void SpillAndFree(int sizeClass, void* p) {
  Spill(t_cache.classes[sizeClass], sizeClass);
  MemoryManager_Free(p);
}

[[gnu::noinline]] void ForgetCachedPagesAndFree(void* p) {
  RefreshCachedPages(t_cache);
  MemoryManager_Free(p);
}

[[gnu::noinline]] void FreeThroughLock(void* p);

// After a locked lookup found `pool` at g_lastPage: when the pool is a cached
// size class, the block goes to the thread's cache (the next allocation of the
// class gets it back, as the pool's own free list would) and the page is
// remembered for the thread's next frees. False for other pools.
bool CacheFreedBlock(CBucketBase* pool, void* p) {
  int sizeClass = SizeClassOfPool(pool);
  if (sizeClass < 0) return false;
  (void)&t_cacheFlush;  // registers the flush at thread exit
  ThreadCache& cache = t_cache;
  RefreshCachedPages(cache);
  auto addr = reinterpret_cast<uintptr_t>(p);
  auto bytes = static_cast<uint32_t>(g_lastPage.last - g_lastPage.first + 1);
  PageSlot(cache, addr) = CachedPage{g_lastPage.first, bytes, StackOffsetOf(sizeClass)};
  PushFreed(cache, cache.classes[sizeClass], p);
  return true;
}

void* LargeAlloc(size_t size, bool clear) {
  if (size > SIZE_MAX - kHeaderBytes) MemoryManager_OutOfMemory(size);
  auto* block = static_cast<char*>(CheckedMalloc(size + kHeaderBytes, clear));
  PokeWord(block, static_cast<uint32_t>(size));
  PokeWord(block + 4, kGuard1);
  PokeWord(block + 8, kGuard2);
  PokeWord(block + 12, static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32));
  g_bytesInUse += size;
  ++g_blockCount;
  return block + kHeaderBytes;
}

void FreeLocked(void* p) {
  if (CBucketBase* pool = FindPool(p)) {
    if (!CacheFreedBlock(pool, p)) pool->FreeBlock(p);
    return;
  }
  if (HasGuards(p)) {
    char* block = static_cast<char*>(p) - kHeaderBytes;
    g_bytesInUse -= HeaderSize(p);
    --g_blockCount;
    // Wiping the guards makes a second free of the same pointer fall through
    // to the C heap, which reports it, instead of corrupting the counters.
    PokeWord(block + 4, 0);
    PokeWord(block + 8, 0);
    std::free(block);
    return;
  }
  if (OffsetBlockBase(p) != nullptr) return;
  std::free(p);
}

[[noreturn]] void ForeignRealloc() {
  DebugConsole()->Output("Why are we reallocing a block that we didn't alloc?!\n");
  Process_Exit(-1);
}

// Out-of-memory handling for the C++ allocator and the C heap.
struct Installer {
  Installer() {
    std::set_new_handler([] { MemoryManager_OutOfMemory(0); });
    g_poolingEnabled = true;
    (void)Lock();
  }
};
Installer g_installer;

}  // namespace

// ---------------------------------------------------------------------------
// Allocation
// ---------------------------------------------------------------------------

namespace {

[[gnu::noinline]] void* AllocThroughLock(size_t size, bool clear) {
  std::lock_guard lock(Lock());
  if (void* p = PoolAlloc(size, clear)) return p;
  return LargeAlloc(size, clear);
}

// A block of 1..256 bytes from the thread's stack of its class.
[[gnu::always_inline]] inline void* AllocSmall(size_t size, bool clear) {
  if (!g_poolingEnabled.load(std::memory_order_relaxed)) return AllocThroughLock(size, clear);
  unsigned sizeClass = SizeClassOf(size);
  SizeClassCache& slot = StackAt(t_cache, StackOffsetOf(static_cast<int>(sizeClass)));
  if (slot.count == 0) [[unlikely]]
    return RefillAndAlloc(size, clear);
  void* p = slot.blocks[--slot.count];
  VESK_POOL_UNPOISON(p, ClassBytes(static_cast<int>(sizeClass)));
  // The bits below the class's size, which a size that fills its class has
  // none of.
  size_t lastByte = (size - 1) | 7;
  if (clear || (size & lastByte) != 0) return ZeroUnasked(p, size, clear);
  return p;
}

// One unsigned compare sends both 0 and the sizes above the small classes on.
bool IsSmall(size_t size) { return size - 1 < 256; }

}  // namespace

void* MemoryManager_Alloc(size_t size, const char*, int, bool clear) {
  if (!IsSmall(size)) [[unlikely]]
    return size == 0 ? nullptr : AllocThroughLock(size, clear);
  return AllocSmall(size, clear);
}

void* MemoryManager_AllocBlock(size_t size, const char*, int, bool clear) {
  if (!IsSmall(size)) [[unlikely]]
    return AllocThroughLock(size, clear);
  return AllocSmall(size, clear);
}

namespace {

void FreeThroughLock(void* p) {
  std::lock_guard lock(Lock());
  FreeLocked(p);
}

}  // namespace

// A block of a small pool goes on the thread's stack of its class when it
// lies in a page the thread has freed into before; anything else takes the
// lock. Kept whole, so that the compiler splits off no tail to jump to.
[[gnu::noinline]] void MemoryManager_Free(void* p) {
  if (p == nullptr) return;
  ThreadCache& cache = t_cache;
  if (cache.generation != g_pageGeneration.load(std::memory_order_acquire)) [[unlikely]] {
    return ForgetCachedPagesAndFree(p);
  }
  auto addr = reinterpret_cast<uintptr_t>(p);
  const CachedPage& page = PageSlot(cache, addr);
  if (addr - page.first >= page.bytes) return FreeThroughLock(p);
  SizeClassCache& slot = StackAt(cache, page.stackOffset);
  if (slot.count == kCacheCapacity) [[unlikely]]
    return SpillAndFree(ClassOfStack(cache, slot), p);
  PushFreed(cache, slot, p);
}

namespace {
constinit std::atomic<uint64_t> g_reallocCalls{0};
}  // namespace

uint64_t MemoryManager_ReallocCalls() { return g_reallocCalls.load(std::memory_order_relaxed); }

void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line) {
  g_reallocCalls.fetch_add(1, std::memory_order_relaxed);
  if (p == nullptr) return MemoryManager_Alloc(size, file, line, true);
  std::lock_guard lock(Lock());
  size_t current;
  if (CBucketBase* pool = FindPool(p)) {
    current = pool->BlockSize();
  } else if (HasGuards(p)) {
    current = HeaderSize(p);
  } else if (const char* base = OffsetBlockBase(p)) {
    // An interior pointer keeps what is left of its block after it.
    size_t offset = static_cast<size_t>(static_cast<const char*>(p) - base);
    if (!HasGuards(base)) ForeignRealloc();
    size_t whole = HeaderSize(base);
    current = whole > offset ? whole - offset : 0;
  } else {
    ForeignRealloc();
  }
  if (current >= size) return p;
  void* grown = PoolAlloc(size, true);
  if (grown == nullptr) grown = LargeAlloc(size, true);
  std::memcpy(grown, p, current);
  FreeLocked(p);
  return grown;
}

void* MemoryManager_Shrink(void* p, size_t size) {
  if (p == nullptr || size == 0) return p;
  std::lock_guard lock(Lock());
  if (FindPool(p) != nullptr || !HasGuards(p)) return p;
  const size_t current = HeaderSize(p);
  if (size >= current) return p;
  auto* kept = static_cast<char*>(std::realloc(static_cast<char*>(p) - kHeaderBytes, size + kHeaderBytes));
  if (kept == nullptr) return p;  // the whole block stays where it is
  PokeWord(kept, static_cast<uint32_t>(size));
  PokeWord(kept + 12, static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32));
  g_bytesInUse -= current - size;
  return kept + kHeaderBytes;
}

void MemoryManager_ReallocPtr(void** variable, size_t size, const char* file, int line) {
  *variable = MemoryManager_Realloc(*variable, size, file, line);
}

bool MemoryManager_IsManaged(const void* p) {
  if (p == nullptr) return false;
  std::lock_guard lock(Lock());
  if (FindPool(p) != nullptr) return false;
  if (HasGuards(p)) return true;
  const char* base = OffsetBlockBase(p);
  return base != nullptr && HasGuards(base);
}

// ---------------------------------------------------------------------------
// Statistics and failure
// ---------------------------------------------------------------------------

void MemoryManager_PrintTotal() {
  uint64_t bytes;
  {
    std::lock_guard lock(Lock());
    bytes = g_bytesInUse;
  }
  OutputConsole()->Output("Total memory used = %" PRIu64 "(0x%08" PRIx64 ") bytes\n", bytes, bytes);
}

void MemoryManager_OutOfMemory(size_t size) {
  if (!Console_Settings().headless) Dialog_Current().showMessage("Fatal Memory Error", "Out of Memory!");
  std::printf("Out of Memory allocating %zu bytes\n", size);
  Process_Exit(-1);
}

uint64_t MemoryManager_BytesInUse() {
  std::lock_guard lock(Lock());
  return g_bytesInUse;
}

uint64_t MemoryManager_BlockCount() {
  std::lock_guard lock(Lock());
  return g_blockCount;
}

void MemoryManager_SetPooling(bool enabled) {
  std::lock_guard lock(Lock());
  g_poolingEnabled = enabled;
}

void MemoryManager_AdvanceFrame() { g_frame.fetch_add(1, std::memory_order_relaxed); }
uint64_t MemoryManager_Frame() { return g_frame.load(std::memory_order_relaxed); }

void MemoryManager_MarkCorrupt() { g_corrupt.store(true); }
bool MemoryManager_IsCorrupt() { return g_corrupt.load(); }
void MemoryManager_CountValidatedBlocks(uint64_t count) { g_validated.fetch_add(count); }
uint64_t MemoryManager_ValidatedBlocks() { return g_validated.load(); }

// ---------------------------------------------------------------------------
// Page registry: sorted by address, grown to 3/2 when full.
// ---------------------------------------------------------------------------

void MemoryManager_RegisterPage(void* page, size_t bytes) {
  std::lock_guard lock(Lock());
  if (g_pageCount == g_pageCapacity) {
    size_t capacity = g_pageCapacity == 0 ? 16 : g_pageCapacity + g_pageCapacity / 2;
    auto* grown = static_cast<PageRange*>(std::realloc(g_pages, capacity * sizeof(PageRange)));
    if (grown == nullptr) MemoryManager_OutOfMemory(capacity * sizeof(PageRange));
    g_pages = grown;
    g_pageCapacity = capacity;
  }
  PageRange range{reinterpret_cast<uintptr_t>(page), reinterpret_cast<uintptr_t>(page) + bytes - 1};
  PageRange* end = g_pages + g_pageCount;
  PageRange* at =
      std::upper_bound(g_pages, end, range.first, [](uintptr_t a, const PageRange& r) { return a < r.first; });
  std::memmove(at + 1, at, static_cast<size_t>(end - at) * sizeof(PageRange));
  *at = range;
  ++g_pageCount;
}

void MemoryManager_UnregisterPage(void* page) {
  std::lock_guard lock(Lock());
  auto first = reinterpret_cast<uintptr_t>(page);
  PageRange* end = g_pages + g_pageCount;
  PageRange* at = std::lower_bound(g_pages, end, first, [](const PageRange& r, uintptr_t a) { return r.first < a; });
  if (at == end || at->first != first) return;
  if (g_lastPage.first == first) g_lastPage = PageRange{1, 0};
  g_pageGeneration.fetch_add(1, std::memory_order_release);
  std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof(PageRange));
  --g_pageCount;
}

// ---------------------------------------------------------------------------
// Native call stack text
// ---------------------------------------------------------------------------

char* stack_backtrace_text() {
  void* frames[100];
  int count = backtrace(frames, 100);
  if (count <= 0) return nullptr;
  std::string text;
  // Frame 0 is this function itself.
  for (int i = 1; i < count; ++i) {
    Dl_info info{};
    const char* name = "?";
    uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr) {
      name = info.dli_sname;
      address = reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
    char line[512];
    std::snprintf(line, sizeof line, "%i: %s - 0x%0" PRIXPTR "\r\n", count - 1 - i, name, address);
    text += line;
  }
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) MemoryManager_OutOfMemory(text.size() + 1);
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// ---------------------------------------------------------------------------
// Event log
// ---------------------------------------------------------------------------

namespace {

constexpr size_t kEventLogBuffer = 65536;

struct EventLog {
  std::mutex lock;
  std::string path;  // empty: no log
  std::vector<unsigned char> pending;
};

EventLog& Log() {
  static EventLog* log = new EventLog;
  return *log;
}

void EventLog_Flush(EventLog& log) {
  if (log.pending.empty()) return;
  if (FILE* f = std::fopen(log.path.c_str(), "ab")) {
    std::fwrite(log.pending.data(), 1, log.pending.size(), f);
    std::fclose(f);
  }
  log.pending.clear();
}

}  // namespace

bool EventLog_Open(const char* path) {
  EventLog& log = Log();
  std::lock_guard lock(log.lock);
  EventLog_Flush(log);
  log.path.clear();
  FILE* f = std::fopen(path, "ab");
  if (f == nullptr) return false;
  std::fclose(f);
  log.path = path;
  log.pending.reserve(kEventLogBuffer);
  return true;
}

void EventLog_Close() {
  EventLog& log = Log();
  std::lock_guard lock(log.lock);
  if (log.path.empty()) return;
  EventLog_Flush(log);
  log.path.clear();
}

void EventLog_Write(const char* format, ...) {
  EventLog& log = Log();
  std::lock_guard lock(log.lock);
  if (log.path.empty()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  auto length = static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
  // clang-format off
  unsigned char record[8] = {'E', 'V', 'N', 'T', static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                             static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  // clang-format on
  if (log.pending.size() + sizeof record + length > kEventLogBuffer) EventLog_Flush(log);
  log.pending.insert(log.pending.end(), record, record + sizeof record);
  log.pending.insert(log.pending.end(), text, text + length);
}
