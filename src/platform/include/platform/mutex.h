// A recursive lock. The name is given for the reader of the code only.
#pragma once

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
