#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/mutex.h"

namespace {

std::atomic<int> g_units{0};

// Works in units until asked to stop; returns the units done.
int WorkUntilStopped(CThread* self) {
  auto* started = static_cast<std::atomic<bool>*>(self->data);
  started->store(true);
  int units = 0;
  while (!self->TerminateRequested()) {
    ++units;
    g_units.fetch_add(1);
    Thread_Sleep(1);
  }
  return units;
}

int ReturnsData(CThread* self) { return *static_cast<int*>(self->data); }

TEST(ThreadTest, FunctionGetsTheObjectAndItsResultIsKept) {
  CThread thread;
  int value = 42;
  ASSERT_TRUE(thread.Start(ReturnsData, &value, 1));
  thread.WaitForExit();
  EXPECT_EQ(thread.result, 42);
  EXPECT_FALSE(thread.Running());
  EXPECT_EQ(thread.data, &value);
  EXPECT_EQ(thread.errorCode, 0u);
}

TEST(ThreadTest, StopSetsTheFlagAndWaitsForTheFunction) {
  CThread thread;
  std::atomic<bool> started{false};
  ASSERT_TRUE(thread.Start(WorkUntilStopped, &started, 0));
  while (!started.load()) Thread_Sleep(1);
  EXPECT_FALSE(thread.TerminateRequested());
  thread.Stop();
  EXPECT_TRUE(thread.TerminateRequested());
  EXPECT_FALSE(thread.Running());
  EXPECT_GE(thread.result, 0);
}

TEST(ThreadTest, DestroyingARunningThreadStopsIt) {
  std::atomic<bool> started{false};
  {
    CThread thread;
    ASSERT_TRUE(thread.Start(WorkUntilStopped, &started, 2));
    while (!started.load()) Thread_Sleep(1);
  }
  const int after = g_units.load();
  Thread_Sleep(5);
  EXPECT_EQ(g_units.load(), after);
}

TEST(ThreadTest, AFinishedThreadObjectCanStartAgain) {
  CThread thread;
  int a = 1, b = 2;
  ASSERT_TRUE(thread.Start(ReturnsData, &a, 1));
  thread.WaitForExit();
  ASSERT_TRUE(thread.Start(ReturnsData, &b, 1));
  thread.WaitForExit();
  EXPECT_EQ(thread.result, 2);
}

// The owner watches Running() while the worker ends, as the audio groups'
// tick does: the flag is shared between the two threads (ThreadSanitizer
// reports a plain one).
TEST(ThreadTest, RunningIsWatchedWhileTheWorkerEnds) {
  CThread thread;
  int value = 7;
  ASSERT_TRUE(thread.Start(ReturnsData, &value, 1));
  while (thread.Running()) std::this_thread::yield();
  thread.WaitForExit();
  EXPECT_EQ(thread.result, 7);
}

TEST(MutexTest, IsRecursiveForItsOwner) {
  Mutex* m = Mutex_Create("TermMutex");
  EXPECT_TRUE(m->Lock());
  EXPECT_TRUE(m->Lock());
  m->Unlock();
  m->Unlock();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    m->Lock();
    taken = true;
    m->Unlock();
  });
  other.join();
  EXPECT_TRUE(taken.load());
  Mutex_Destroy(m);
}

}  // namespace
