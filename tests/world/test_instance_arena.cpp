// The instance arena: records apart and aligned to a cache line across its
// blocks, freed records not handed out again first, and a destroyed
// instance's record poisoned for the address sanitiser.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/sanitised.h"
#include "world/instance_arena.h"
#include "world_fixture.h"

namespace {

constexpr size_t kRecord = sizeof(CInstance);

TEST(InstanceArena, RecordsAreAlignedAndApartOverSeveralBlocks) {
  // More records than one 2 MB block holds.
  std::vector<char*> records;
  for (size_t i = 0; i < 3 * (size_t(2) << 20) / kRecord; ++i) {
    records.push_back(static_cast<char*>(InstanceArena_Alloc(kRecord)));
  }
  for (char* r : records) EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % 64, 0u);
  std::vector<char*> sorted = records;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(size_t(sorted[i] - sorted[i - 1]), kRecord);
  // Each is writable whole.
  for (char* r : records) std::fill(r, r + kRecord, char(1));
  for (char* r : records) InstanceArena_Free(r);
}

TEST(InstanceArena, TheLastRecordFreedIsNotTheNextHandedOut) {
  void* a = InstanceArena_Alloc(kRecord);
  void* b = InstanceArena_Alloc(kRecord);
  InstanceArena_Free(a);
  InstanceArena_Free(b);
  void* next = InstanceArena_Alloc(kRecord);
  EXPECT_NE(next, b);
  InstanceArena_Free(next);
}

class InstanceArenaRecord : public WorldTest {};

#if defined(VESK_ADDRESS_SANITISED)
TEST_F(InstanceArenaRecord, ADestroyedInstanceIsPoisoned) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AddObject(0, "obj");
  EXPECT_DEATH(
      {
        auto* instance = new CInstance(10, 20, 100001, 0, false);
        volatile float* x = &instance->x;
        delete instance;
        *x = 1;
      },
      "use-after-poison");
}
#endif

}  // namespace
