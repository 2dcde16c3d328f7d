// Recursive locks. The name of a Mutex is given for the reader of the code
// only.
#pragma once

#include <sched.h>

#include <atomic>
#include <mutex>

struct Mutex {
  explicit Mutex(const char* name = nullptr) { (void)name; }
  bool Lock() {
    m.lock();
    return true;
  }
  void Unlock() { m.unlock(); }
  void lock() { m.lock(); }
  void unlock() { m.unlock(); }

  std::recursive_mutex m;
};

inline Mutex* Mutex_Create(const char* name) { return new Mutex(name); }
inline void Mutex_Destroy(Mutex* mutex) { delete mutex; }

// A recursive lock for locks held a few dozen instructions at a time and
// taken far more often than they are contended: the holding thread only
// counts, a free lock costs one exchange, and a thread that finds it held
// spins briefly, then yields until it is free. Constant-initialisable.
class RecursiveSpinLock {
 public:
  constexpr RecursiveSpinLock() = default;
  RecursiveSpinLock(const RecursiveSpinLock&) = delete;
  RecursiveSpinLock& operator=(const RecursiveSpinLock&) = delete;

  void lock() {
    const void* self = ThisThread();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    for (int spins = 0;; ++spins) {
      const void* expected = nullptr;
      if (owner_.load(std::memory_order_relaxed) == nullptr &&
          owner_.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        break;
      }
      if (spins < 64) {
        __builtin_ia32_pause();
      } else {
        sched_yield();
      }
    }
    depth_ = 1;
  }
  void unlock() {
    if (--depth_ == 0) owner_.store(nullptr, std::memory_order_release);
  }

 private:
  // A per-thread address: unique among live threads, and no call to find it.
  static const void* ThisThread() {
    static thread_local char tag;
    return &tag;
  }
  std::atomic<const void*> owner_{nullptr};
  int depth_ = 0;  // read and written by the holder only
};
