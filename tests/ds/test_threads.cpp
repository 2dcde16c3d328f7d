// Worker threads filling maps through the runner services while the main
// thread walks them with the builtins. Run under ThreadSanitizer (the "tsan"
// preset) to check the locking; elsewhere it checks the contents.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ds/async.h"
#include "ds/containers.h"
#include "ds_test_util.h"

namespace {

using ThreadTest = DSTest;

TEST_F(ThreadTest, WorkersFillMapsWhileTheMainThreadWalks) {
  constexpr int kThreads = 8, kMaps = 20, kKeys = 30;
  std::vector<std::vector<int32_t>> made(kThreads);
  std::atomic<int> finished{0};
  // Keys the main thread has walked. Each worker, its first map made, waits
  // for the first of them (for a few seconds at most: a walk that finds
  // nothing fails below rather than hangs), so that the walks overlap the
  // filling however the threads are scheduled; on a busy machine the
  // workers could otherwise all be done before the main thread first looks.
  std::atomic<int> walks{0};
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t, &made, &finished, &walks, giveUp] {
      for (int m = 0; m < kMaps; ++m) {
        const DS_MapPair pairs[] = {{"thread", double(t), nullptr}, {"url", 0, "http://example"}};
        const int32_t id = DS_MapCreateFromPairs(2, pairs);
        while (m == 0 && walks.load() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        for (int k = 0; k < kKeys; ++k) DS_MapAddRealDirect(id, ("k" + std::to_string(k)).c_str(), k);
        made[size_t(t)].push_back(id);
      }
      auto* context = new AsyncRequest("http://x", 8, nullptr, nullptr, nullptr, true);
      HTTP_ParseResponseHeaders(context, "A: 1\r\nB: 2\r\n");
      HTTP_Lock();
      context->status = HTTP_STATUS_COMPLETE;
      HTTP_Unlock();
      finished.fetch_add(1);
    });
  }
  // The main thread walks whatever maps exist meanwhile.
  while (finished.load() < kThreads) {
    int32_t count = 0;
    DS_Lock();
    DS_GetMapTable(&count);
    DS_Unlock();
    for (int32_t id = 0; id < count; ++id) {
      if (Call("ds_exists", {id, 1}).Real() == 0) continue;
      for (Value k = Call("ds_map_find_first", {id}); !k.IsUndefined(); k = Call("ds_map_find_next", {id, k})) ++walks;
    }
    Async_ProcessRequests();
  }
  for (std::thread& w : workers) w.join();
  Async_ProcessRequests();
  EXPECT_GT(walks.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(made[size_t(t)].size(), size_t(kMaps));
    for (int32_t id : made[size_t(t)]) {
      EXPECT_EQ(Call("ds_map_size", {id}).Real(), 2 + kKeys);
      EXPECT_EQ(Call("ds_map_find_value", {id, "thread"}), Value(t));
    }
  }
}

// The lock nests within one thread and keeps every other thread out until
// the outermost release; a thread waiting for it gets it then.
TEST_F(ThreadTest, TheLockNestsAndExcludesOtherThreadsUntilItsLastRelease) {
  std::atomic<int> stage{0};
  DS_Lock();
  DS_Lock();
  std::thread other([&stage] {
    stage.store(1);
    DS_Lock();
    stage.store(2);
    DS_Lock();  // nested in the other thread too
    DS_Unlock();
    DS_Unlock();
  });
  while (stage.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 200; ++i) std::this_thread::yield();
  DS_Unlock();
  for (int i = 0; i < 200; ++i) std::this_thread::yield();
  EXPECT_EQ(stage.load(), 1) << "still held once: the other thread waits";
  DS_Unlock();
  other.join();
  EXPECT_EQ(stage.load(), 2);
  DS_Lock();  // free again for this thread
  DS_Unlock();
}

}  // namespace
