#include "platform/thread.h"

#include <chrono>
#include <system_error>

CThread::~CThread() {
  // An owner that forgot to stop its thread must not leave it running on a
  // freed object.
  if (handle.joinable()) Stop();
}

bool CThread::Start(Function fn, void* userData, int priority) {
  (void)priority;  // scheduling classes other than the default need privileges here
  // One thread per object: a finished one is collected, a running one refuses.
  if (handle.joinable()) {
    if (running) return false;
    handle.join();
  }
  data = userData;
  function = fn;
  errorCode = 0;
  running = true;
  try {
    handle = std::thread([this] {
      result = function(this);
      running = false;
    });
  } catch (const std::system_error& e) {
    errorCode = static_cast<uint32_t>(e.code().value());
    running = false;
    return false;
  }
  return true;
}

void CThread::WaitForExit() {
  if (handle.joinable() && handle.get_id() != std::this_thread::get_id()) handle.join();
}

void CThread::Stop() {
  termMutex.Lock();
  terminateRequested = true;
  termMutex.Unlock();
  WaitForExit();
}

bool CThread::TerminateRequested() {
  termMutex.Lock();
  const bool requested = terminateRequested;
  termMutex.Unlock();
  return requested;
}

void Thread_Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
