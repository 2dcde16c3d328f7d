// Worker threads with a termination flag that owners set under the thread's
// own lock and thread functions check between units of work.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/mutex.h"

struct CThread {
  using Function = int (*)(CThread* self);

  CThread() : termMutex("TermMutex") {}
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Priority: 0 below normal, 1 normal, 2 time-critical (advisory here).
  bool Start(Function fn, void* data, int priority);
  void WaitForExit();
  // Sets the terminate flag under the lock and waits for the thread.
  void Stop();
  bool TerminateRequested();
  // Read by the owner while the worker clears it as it ends.
  bool Running() const { return running.load(); }

  std::thread handle;
  uint32_t errorCode = 0;
  std::atomic<bool> terminateRequested{false};
  std::atomic<bool> running{false};
  bool ownerFlag = false;
  void* data = nullptr;
  Function function = nullptr;
  int result = 0;
  Mutex termMutex;
};

void Thread_Sleep(int ms);
