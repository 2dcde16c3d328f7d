#include "core/diagnostics.h"
#include "core/sanitised.h"
#include "core/value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/bucket.h"
#include "platform/process.h"
#include "support/error_capture.h"

namespace {


// Turns Process_Exit into an exception for the duration of a test.
class ExitTrap {
 public:
  ExitTrap() {
    Process_SetExitHandler([](int code) { throw FatalExit{code}; });
  }
  ~ExitTrap() { Process_SetExitHandler({}); }
};

uint32_t WordAt(const void* p, ptrdiff_t offset) {
  uint32_t w;
  std::memcpy(&w, static_cast<const char*>(p) + offset, 4);
  return w;
}

class MemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { MemoryManager_SetPooling(true); }
};

// Runs each case with pooling on and with it off.
class MemoryBothPaths : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { MemoryManager_SetPooling(GetParam()); }
  void TearDown() override { MemoryManager_SetPooling(true); }
};

// ---------------------------------------------------------------------------
// Basics
// ---------------------------------------------------------------------------

TEST_F(MemoryTest, ZeroSizeAndNull) {
  EXPECT_EQ(MEM_ALLOC(0), nullptr);
  EXPECT_EQ(MEM_ALLOC_CLEAR(0), nullptr);
  EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
  MEM_FREE(nullptr);
  EXPECT_FALSE(MemoryManager_IsManaged(nullptr));
}

TEST_F(MemoryTest, LargeBlockHeader) {
  uint64_t bytes = MemoryManager_BytesInUse();
  uint64_t blocks = MemoryManager_BlockCount();
  void* p = MEM_ALLOC(257);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_EQ(WordAt(p, -16), 257u);
  EXPECT_EQ(WordAt(p, -12), 0xDEADC0DEu);
  EXPECT_EQ(WordAt(p, -8), 0xBAADB00Bu);
  EXPECT_EQ(WordAt(p, -4), 0u);
  EXPECT_TRUE(MemoryManager_IsManaged(p));
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes + 257);
  EXPECT_EQ(MemoryManager_BlockCount(), blocks + 1);
  MEM_FREE(p);
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  EXPECT_EQ(MemoryManager_BlockCount(), blocks);
}

// Which sizes the pools serve, and the block size each one gets: a block
// keeps its address when reallocated up to its class bound and moves past it.
TEST_F(MemoryTest, PoolSizeClasses) {
  struct Case {
    size_t size;
    size_t blockSize;  // 0: C heap
  };
  const Case cases[] = {
      {1, 8},     {8, 8},     {9, 16},    {16, 16}, {17, 32},  {32, 32},   {33, 64},       {64, 64},   {65, 128},
      {128, 128}, {129, 256}, {256, 256}, {257, 0}, {1000, 0}, {16383, 0}, {16384, 16384}, {16385, 0}, {32768, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    uint64_t bytes = MemoryManager_BytesInUse();
    void* p = MEM_ALLOC(c.size);
    ASSERT_NE(p, nullptr);
    if (c.blockSize == 0) {
      EXPECT_TRUE(MemoryManager_IsManaged(p));
      EXPECT_EQ(MemoryManager_BytesInUse(), bytes + c.size);
      MEM_FREE(p);
      continue;
    }
    EXPECT_FALSE(MemoryManager_IsManaged(p));
    EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.blockSize, 0u);
    EXPECT_EQ(MEM_REALLOC(p, c.blockSize), p);
    void* moved = MEM_REALLOC(p, c.blockSize + 1);
    EXPECT_NE(moved, p);
    MEM_FREE(moved);
  }
}

TEST_F(MemoryTest, WithoutPoolingEverySizeIsALargeBlock) {
  MemoryManager_SetPooling(false);
  for (size_t size : {1, 9, 256, 16384}) {
    void* p = MEM_ALLOC(size);
    EXPECT_TRUE(MemoryManager_IsManaged(p)) << size;
    MEM_FREE(p);
  }
}

TEST_F(MemoryTest, PoolBlockFreedAfterPoolingIsSwitchedOff) {
  void* pooled = MEM_ALLOC(24);
  ASSERT_FALSE(MemoryManager_IsManaged(pooled));
  MemoryManager_SetPooling(false);
  uint64_t bytes = MemoryManager_BytesInUse();
  MEM_FREE(pooled);  // still recognised as a pool block
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  MemoryManager_SetPooling(true);
  // The freed block is the first one handed out again.
  void* again = MEM_ALLOC(24);
  EXPECT_EQ(again, pooled);
  MEM_FREE(again);
}

TEST_P(MemoryBothPaths, ClearedAllocationReadsZero) {
  for (size_t size : {5, 64, 200, 16384, 5000}) {
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(size));
    std::memset(p, 0xAB, size);
    MEM_FREE(p);
    p = static_cast<unsigned char*>(MEM_ALLOC_CLEAR(size));
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size << " @" << i;
    MEM_FREE(p);
  }
}

// A small block comes back dirty from the thread's cache: asked for less than
// its class holds, it still reads zero past the size asked for, so growing it
// in place within its class shows zeros.
TEST_F(MemoryTest, ReusedBlockReadsZeroPastTheSizeAskedFor) {
  struct Case {
    size_t size;
    size_t blockSize;
  };
  const Case cases[] = {{1, 8}, {5, 8}, {12, 16}, {17, 32}, {40, 64}, {100, 128}, {255, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* dirty = static_cast<unsigned char*>(MEM_ALLOC(c.blockSize));
    std::memset(dirty, 0xAB, c.blockSize);
    MEM_FREE(dirty);
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(c.size));
    ASSERT_EQ(p, dirty);  // the block freed last is handed out first
    std::memset(p, 0xCD, c.size);
    ASSERT_EQ(MEM_REALLOC(p, c.blockSize), p);
    for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(p[i], 0xCD) << i;
    for (size_t i = c.size; i < c.blockSize; ++i) ASSERT_EQ(p[i], 0) << i;
    MEM_FREE(p);
  }
}

// Every small size, the powers of two below the smallest class among them:
// a block reused dirty reads zero from the size asked for to its class's end.
TEST_F(MemoryTest, EverySmallSizeReadsZeroPastItselfWhenReused) {
  for (size_t size = 1; size <= 256; ++size) {
    SCOPED_TRACE(size);
    size_t blockSize = std::max<size_t>(8, std::bit_ceil(size));
    auto* dirty = static_cast<unsigned char*>(MEM_ALLOC(blockSize));
    std::memset(dirty, 0xAB, blockSize);
    MEM_FREE(dirty);
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(size));
    ASSERT_EQ(p, dirty);
    ASSERT_EQ(MEM_REALLOC(p, blockSize), p);
    for (size_t i = size; i < blockSize; ++i) ASSERT_EQ(p[i], 0) << i;
    MEM_FREE(p);
  }
}

// ---------------------------------------------------------------------------
// Reallocation
// ---------------------------------------------------------------------------

TEST_F(MemoryTest, ReallocPoolBlock) {
  auto* p = static_cast<unsigned char*>(MEM_ALLOC(16));
  std::memset(p, 0x5A, 16);
  EXPECT_EQ(MEM_REALLOC(p, 12), p);
  auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, 20));
  ASSERT_NE(q, p);
  EXPECT_FALSE(MemoryManager_IsManaged(q));
  EXPECT_EQ(MEM_REALLOC(q, 32), q);  // a 32-byte block
  for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], 0x5A) << i;
  for (int i = 16; i < 32; ++i) EXPECT_EQ(q[i], 0) << i;
  MEM_FREE(q);
}

TEST_P(MemoryBothPaths, ReallocNeverShrinksAndZeroesGrowth) {
  const size_t sizes[] = {3, 40, 300, 16384, 20000};
  for (size_t from : sizes) {
    for (size_t to : sizes) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      auto* p = static_cast<unsigned char*>(MEM_ALLOC(from));
      for (size_t i = 0; i < from; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
      auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, to));
      if (to <= from) {
        EXPECT_EQ(q, p);
      }
      for (size_t i = 0; i < from; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << i;
      for (size_t i = from; i < to; ++i) ASSERT_EQ(q[i], 0) << i;
      EXPECT_EQ(MEM_REALLOC(q, 0), q);
      MEM_FREE(q);
    }
  }
}

TEST_P(MemoryBothPaths, ReallocNullGivesClearedBlock) {
  auto* p = static_cast<unsigned char*>(MEM_REALLOC(nullptr, 100));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  MEM_FREE(p);
}

TEST_P(MemoryBothPaths, ReallocPtrStoresNewAddress) {
  void* p = nullptr;
  MemoryManager_ReallocPtr(&p, 10, __FILE__, __LINE__);
  ASSERT_NE(p, nullptr);
  static_cast<char*>(p)[0] = 'x';
  MemoryManager_ReallocPtr(&p, 1000, __FILE__, __LINE__);
  EXPECT_EQ(static_cast<char*>(p)[0], 'x');
  EXPECT_EQ(static_cast<char*>(p)[999], 0);
  MEM_FREE(p);
}

TEST_P(MemoryBothPaths, ShrinkKeepsTheFirstBytesAndGivesTheRestBack) {
  struct Case {
    size_t from, to;
  };
  const Case cases[] = {{40, 10}, {300, 100}, {20000, 300}, {1 << 20, 20000}, {300, 300}, {300, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(c.from));
    for (size_t i = 0; i < c.from; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
    const bool large = c.from > 256 || !GetParam();
    const uint64_t before = MemoryManager_BytesInUse();
    auto* q = static_cast<unsigned char*>(MemoryManager_Shrink(p, c.to));
    const size_t kept = large ? std::min(c.from, c.to) : c.from;
    if (!large || c.to >= c.from) {
      EXPECT_EQ(q, p);
    }
    EXPECT_EQ(before - MemoryManager_BytesInUse(), large ? c.from - kept : 0);
    for (size_t i = 0; i < std::min(c.from, c.to); ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << i;
    // The block is the size it was cut to: it grows again from there.
    auto* r = static_cast<unsigned char*>(MEM_REALLOC(q, kept + 8));
    for (size_t i = kept; i < kept + 8; ++i) ASSERT_EQ(r[i], 0) << i;
    MEM_FREE(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Pooling, MemoryBothPaths, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pooled" : "Unpooled"; });

TEST_F(MemoryTest, ReallocOfForeignMemoryStops) {
  void* foreign = std::malloc(64);
  std::memset(foreign, 0, 64);
  {
    ExitTrap trap;
    Console_EnableDebugOutput(true);  // the message goes to the debug console
    testing::internal::CaptureStdout();
    try {
      MEM_REALLOC(foreign, 128);
      ADD_FAILURE() << "no stop";
    } catch (const FatalExit& e) {
      EXPECT_EQ(e.code, -1);
    }
    Console_EnableDebugOutput(false);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::HasSubstr("Why are we reallocing a block that we didn't alloc?!\n"));
  }
  // The lock was released on the way out: another thread can allocate.
  std::thread other([] { MEM_FREE(MEM_ALLOC(300)); });
  other.join();
  MEM_FREE(foreign);  // not ours: goes to the C heap (the leak check sees it)
}

// ---------------------------------------------------------------------------
// Offset blocks: interior pointers marked by the word before them
// ---------------------------------------------------------------------------

class OffsetBlockTest : public MemoryTest {
 protected:
  void SetUp() override {
    base = static_cast<unsigned char*>(MEM_ALLOC(1024));
    for (int i = 0; i < 1024; ++i) base[i] = static_cast<unsigned char>(i);
  }
  void TearDown() override {
    MEM_FREE(base);
    MemoryTest::TearDown();
  }
  unsigned char* Mark(uint32_t offset, uint32_t word) {
    std::memcpy(base + offset - 4, &word, 4);
    return base + offset;
  }
  unsigned char* base = nullptr;
};

TEST_F(OffsetBlockTest, RecognisedAsManagedAndNotFreed) {
  unsigned char* inner = Mark(100, 0x80000000u | 100);
  EXPECT_TRUE(MemoryManager_IsManaged(inner));
  uint64_t bytes = MemoryManager_BytesInUse();
  MEM_FREE(inner);  // left alone
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  EXPECT_EQ(base[500], static_cast<unsigned char>(500));
}

TEST_F(OffsetBlockTest, WordsThatAreNotOffsetMarks) {
  EXPECT_FALSE(MemoryManager_IsManaged(Mark(100, 100)));                 // top bit clear
  EXPECT_FALSE(MemoryManager_IsManaged(Mark(200, 0x80000000u | 8192)));  // offset too large
  EXPECT_FALSE(MemoryManager_IsManaged(Mark(300, 0x80000000u | 296)));   // no guards there
}

TEST_F(OffsetBlockTest, ReallocSizesFromTheRestOfItsBlock) {
  unsigned char* inner = Mark(100, 0x80000000u | 100);
  EXPECT_EQ(MEM_REALLOC(inner, 924), inner);
  auto* grown = static_cast<unsigned char*>(MEM_REALLOC(inner, 2000));
  ASSERT_NE(grown, inner);
  for (int i = 0; i < 924; ++i) ASSERT_EQ(grown[i], inner[i]) << i;
  for (int i = 924; i < 2000; ++i) ASSERT_EQ(grown[i], 0) << i;
  EXPECT_EQ(base[500], static_cast<unsigned char>(500));  // the outer block is untouched
  MEM_FREE(grown);
}

TEST_F(MemoryTest, ForeignMemoryIsNotManaged) {
  auto* foreign = static_cast<char*>(std::malloc(256));
  std::memset(foreign, 0, 256);
  EXPECT_FALSE(MemoryManager_IsManaged(foreign));
  EXPECT_FALSE(MemoryManager_IsManaged(foreign + 64));
  MEM_FREE(foreign);  // handed to the C heap unchanged
}

// ---------------------------------------------------------------------------
// Statistics and exhaustion
// ---------------------------------------------------------------------------

TEST_F(MemoryTest, PrintTotal) {
  void* p = MEM_ALLOC(4000);
  uint64_t bytes = MemoryManager_BytesInUse();
  testing::internal::CaptureStdout();
  MemoryManager_PrintTotal();
  char expected[96];
  std::snprintf(expected, sizeof expected, "Total memory used = %llu(0x%08llx) bytes\n",
                static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(bytes));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  MEM_FREE(p);
}

TEST_F(MemoryTest, ExhaustionEndsTheProcess) {
  ExitTrap trap;
  for (size_t size : {SIZE_MAX, SIZE_MAX - 8}) {
    testing::internal::CaptureStdout();
    try {
      MEM_ALLOC(size);
      ADD_FAILURE() << "allocation of " << size << " returned";
    } catch (const FatalExit& e) {
      EXPECT_EQ(e.code, -1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Out of Memory allocating " + std::to_string(size) + " bytes\n");
  }
}

TEST_F(MemoryTest, FrameCounter) {
  uint64_t frame = MemoryManager_Frame();
  MemoryManager_AdvanceFrame();
  EXPECT_EQ(MemoryManager_Frame(), frame + 1);
}

// ---------------------------------------------------------------------------
// The C heap's policy
// ---------------------------------------------------------------------------

// Keeping free memory must not leave every large block (a long text from the
// server) mapped afresh: one freed is used again, its pages already in.
TEST(HeapPolicy, ALargeBlockFreedIsUsedAgainWithoutFaultingIn) {
#if defined(VESK_ADDRESS_SANITISED)
  GTEST_SKIP() << "the sanitiser's allocator maps its own large blocks";
#endif
  MemoryManager_KeepFreedPages();
  constexpr size_t kBlock = size_t{8} << 20;
  const auto pagesFaultedByAUse = [&] {
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    void* block = std::malloc(kBlock);
    std::memset(block, 1, kBlock);
    std::free(block);
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
  };
  pagesFaultedByAUse();
  EXPECT_LT(pagesFaultedByAUse(), long(kBlock / size_t(sysconf(_SC_PAGESIZE)) / 16));
}

// ---------------------------------------------------------------------------
// Many pages and many threads
// ---------------------------------------------------------------------------

// 16384-byte blocks come 15 to a page: enough of them spread over more pages
// than the page registry first holds, and every one is found again on free.
TEST_F(MemoryTest, ManyPagesStayRecognised) {
  std::vector<unsigned char*> blocks;
  uint64_t bytes = MemoryManager_BytesInUse();
  for (int i = 0; i < 15 * 20; ++i) {
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(16384));
    p[0] = static_cast<unsigned char>(i);
    p[16383] = static_cast<unsigned char>(i);
    blocks.push_back(p);
  }
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_FALSE(MemoryManager_IsManaged(blocks[i]));
    ASSERT_EQ(blocks[i][0], static_cast<unsigned char>(i));
    ASSERT_EQ(blocks[i][16383], static_cast<unsigned char>(i));
  }
  for (unsigned char* p : blocks) MEM_FREE(p);
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
}

TEST_F(MemoryTest, ConcurrentUse) {
  uint64_t bytes = MemoryManager_BytesInUse();
  auto work = [](int seed) {
    std::vector<std::pair<unsigned char*, size_t>> held;
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int i = 0; i < 4000; ++i) {
      state = state * 1664525u + 1013904223u;
      size_t size = (state >> 8) % 600 + 1;
      if (!held.empty() && (state & 3) == 0) {
        auto [p, n] = held.back();
        held.pop_back();
        for (size_t k = 0; k < n; ++k) ASSERT_EQ(p[k], static_cast<unsigned char>(seed));
        MEM_FREE(p);
      }
      auto* p = static_cast<unsigned char*>(MEM_ALLOC(size));
      std::memset(p, seed, size);
      held.emplace_back(p, size);
    }
    for (auto [p, n] : held) MEM_FREE(p);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t <= 4; ++t) threads.emplace_back(work, t);
  for (auto& t : threads) t.join();
  EXPECT_EQ(MemoryManager_BytesInUse(), bytes);
}

// Threads keep freed small blocks for themselves. Blocks that cross threads
// (made on one, freed on another that then ends) must come back exactly once:
// live blocks never share an address and keep what was written into them.
TEST_F(MemoryTest, BlocksFreedOnAnotherThreadAreHandedOutOnce) {
  constexpr int kCount = 3000;
  for (size_t size : {8u, 16u, 24u, 100u, 256u}) {
    std::vector<void*> made(kCount);
    std::thread maker([&] {
      for (void*& p : made) p = MEM_ALLOC(size);
    });
    maker.join();
    std::thread freer([&] {
      for (void* p : made) MEM_FREE(p);
    });
    freer.join();

    std::vector<std::thread> users;
    for (int t = 0; t < 3; ++t) {
      users.emplace_back([size, t] {
        std::vector<uint32_t*> held;
        for (int i = 0; i < kCount; ++i) {
          auto* p = static_cast<uint32_t*>(MEM_ALLOC(size));
          *p = static_cast<uint32_t>(t << 24 | i);
          held.push_back(p);
        }
        std::vector<uint32_t*> sorted = held;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(*held[size_t(i)], static_cast<uint32_t>(t << 24 | i));
        for (uint32_t* p : held) MEM_FREE(p);
      });
    }
    for (auto& u : users) u.join();
  }
}

// Small blocks of every class spread over several pages each, freed in a
// scrambled order (so that pages of different classes meet in the thread's
// page look-up) and made again: each free finds its own class, so no two live
// blocks share an address and none is cut short.
TEST_F(MemoryTest, ScrambledFreesOverManyPagesKeepTheirClass) {
  struct Block {
    unsigned char* p;
    size_t size;
  };
  const size_t sizes[] = {8, 16, 24, 64, 100, 256};
  std::vector<Block> blocks;
  for (int i = 0; i < 60000; ++i) {
    size_t size = sizes[size_t(i) % std::size(sizes)];
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(size));
    blocks.push_back({p, size});
  }
  uint32_t state = 12345;
  for (size_t i = blocks.size() - 1; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    std::swap(blocks[i], blocks[(state >> 8) % (i + 1)]);
  }
  for (const Block& b : blocks) MEM_FREE(b.p);

  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].p = static_cast<unsigned char*>(MEM_ALLOC(blocks[i].size));
    std::memset(blocks[i].p, int(i & 0xFF), blocks[i].size);
  }
  std::vector<unsigned char*> sorted;
  for (const Block& b : blocks) sorted.push_back(b.p);
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    ASSERT_EQ(b.p[0], (i & 0xFF)) << i;
    ASSERT_EQ(b.p[b.size - 1], (i & 0xFF)) << i;
  }
  for (const Block& b : blocks) MEM_FREE(b.p);
}

#if defined(VESK_ADDRESS_SANITISED)
TEST(MemoryDeathTest, FreedPoolBlockIsPoisoned) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* p = static_cast<char*>(MEM_ALLOC(48));
        MEM_FREE(p);
        p[20] = 1;
      },
      "use-after-poison");
}
#endif

// ---------------------------------------------------------------------------
// CBucket on its own
// ---------------------------------------------------------------------------

class BucketTest : public ::testing::Test {
 protected:
  using Small = CBucket<32, 1024, 0>;  // 31 blocks a page
  void TearDown() override { pool.Reset(); }
  Small pool;
};

TEST_F(BucketTest, PagesBlocksAndCounts) {
  EXPECT_EQ(Small::kBlocksPerPage, 31);
  std::vector<void*> blocks;
  for (int i = 0; i < 31; ++i) blocks.push_back(pool.Alloc(false));
  EXPECT_EQ(pool.UsedCount(), 31);
  EXPECT_EQ(pool.FreeCount(), 0);
  EXPECT_EQ(pool.Pages()->next, nullptr);
  blocks.push_back(pool.Alloc(false));  // a second page
  EXPECT_NE(pool.Pages()->next, nullptr);
  EXPECT_EQ(pool.FreeCount(), 30);
  for (void* b : blocks) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 32, 0u);
    EXPECT_TRUE(pool.Contains(b));
  }
  std::vector<void*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  // A fresh block reads 0x78 past its link word.
  auto* fresh = static_cast<unsigned char*>(blocks[5]);
  for (int i = 8; i < 32; ++i) EXPECT_EQ(fresh[i], 0x78) << i;

  EXPECT_TRUE(pool.FreeBlock(blocks[3]));
  EXPECT_EQ(pool.UsedCount(), 31);
  EXPECT_EQ(pool.FreeCount(), 31);
  EXPECT_EQ(pool.Alloc(true), blocks[3]);  // last freed, first reused
  for (int i = 0; i < 32; ++i) EXPECT_EQ(static_cast<unsigned char*>(blocks[3])[i], 0);
  EXPECT_EQ(pool.BlockSize(), 32u);
  EXPECT_TRUE(pool.Validate());
  int local = 0;
  EXPECT_FALSE(pool.Contains(&local));
}

TEST_F(BucketTest, ResetForgetsEverything) {
  pool.Alloc(false);
  pool.Reset();
  EXPECT_EQ(pool.Pages(), nullptr);
  EXPECT_EQ(pool.UsedCount(), 0);
  EXPECT_EQ(pool.FreeCount(), 0);
}

TEST_F(BucketTest, ValidateStopsOnAForeignFreeBlock) {
  alignas(32) static unsigned char outside[32];
  pool.Alloc(false);
  pool.FreeBlock(outside);
  uint64_t visited = MemoryManager_ValidatedBlocks();
  ExitTrap trap;
  testing::internal::CaptureStderr();
  EXPECT_THROW(pool.Validate(), FatalExit);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(MemoryManager_IsCorrupt());
  EXPECT_EQ(MemoryManager_ValidatedBlocks(), visited + 1);
}

TEST(BucketLargeTest, InterpreterStackShape) {
  CBucket<32768, 1048576, 0> stacks;
  EXPECT_EQ(stacks.kBlocksPerPage, 31);
  void* block = stacks.Alloc(false);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32768, 0u);
  EXPECT_GE(static_cast<char*>(block) - reinterpret_cast<const char*>(stacks.Pages()), 16);
  stacks.FreeBlock(block);
  uint64_t visited = MemoryManager_ValidatedBlocks();
  EXPECT_TRUE(stacks.Validate());
  EXPECT_EQ(MemoryManager_ValidatedBlocks(), visited + 31);
  stacks.Reset();
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Call stack text and event log
// ---------------------------------------------------------------------------

TEST(StackBacktrace, LinesCountDownToZero) {
  char* text = stack_backtrace_text();
  ASSERT_NE(text, nullptr);
  std::string s(text);
  std::free(text);
  EXPECT_THAT(s, testing::MatchesRegex("([0-9]+: [^\r\n]* - 0x[0-9A-F]+\r\n)+"));
  EXPECT_NE(s.find("\n0: "), std::string::npos);
}

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override { path = testing::TempDir() + "vesk_eventlog_" + std::to_string(getpid()) + ".bin"; }
  void TearDown() override {
    EventLog_Close();
    std::remove(path.c_str());
  }
  std::string Contents() {
    std::string data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
      std::fclose(f);
    }
    return data;
  }
  std::string path;
};

TEST_F(EventLogTest, NothingWrittenWithoutALog) {
  EventLog_Write("room %d", 3);  // no log open: dropped
  ASSERT_TRUE(EventLog_Open(path.c_str()));
  EventLog_Close();
  EXPECT_EQ(Contents(), "");
}

TEST_F(EventLogTest, RecordsAreFramed) {
  ASSERT_TRUE(EventLog_Open(path.c_str()));
  EventLog_Write("room %d", 3);
  EventLog_Write("%s", "");
  std::string longText(600, 'a');
  EventLog_Write("%s", longText.c_str());  // cut to the 511 characters that fit
  EventLog_Close();
  std::string expected = std::string("EVNT\x06\0\0\0room 3", 14) + std::string("EVNT\0\0\0\0", 8) +
                         std::string("EVNT\xFF\x01\0\0", 8) + std::string(511, 'a');
  EXPECT_EQ(Contents(), expected);
}

TEST_F(EventLogTest, BufferFlushesWhenFull) {
  ASSERT_TRUE(EventLog_Open(path.c_str()));
  std::string text(500, 'b');
  for (int i = 0; i < 200; ++i) EventLog_Write("%s", text.c_str());  // over 64 KiB
  EXPECT_FALSE(Contents().empty());                                  // part of it is on disk already
  EventLog_Close();
  EXPECT_EQ(Contents().size(), 200u * 508u);
}

}  // namespace
