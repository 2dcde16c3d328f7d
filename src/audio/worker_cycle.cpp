#include "worker_cycle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

std::mutex g_registryLock;
std::vector<WorkerCycle*> g_cycles;
std::atomic<bool> g_stepped{false};

constexpr int64_t kCycleUs = 16000;

}  // namespace

void WorkerCycle::Attach() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    permits_ = done_ = 0;
    released_ = waiting_ = false;
  }
  std::lock_guard<std::mutex> hold(g_registryLock);
  if (std::find(g_cycles.begin(), g_cycles.end(), this) == g_cycles.end()) g_cycles.push_back(this);
}

void WorkerCycle::Detach() {
  std::lock_guard<std::mutex> hold(g_registryLock);
  g_cycles.erase(std::remove(g_cycles.begin(), g_cycles.end(), this), g_cycles.end());
}

int64_t WorkerCycle::NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool WorkerCycle::WaitForPermit(std::unique_lock<std::mutex>& hold) {
  waiting_ = true;
  changed_.notify_all();
  changed_.wait(hold, [&] { return released_ || permits_ > done_ || !g_stepped.load(); });
  waiting_ = false;
  return !released_;
}

bool WorkerCycle::Begin() {
  if (!g_stepped.load()) return true;
  std::unique_lock<std::mutex> hold(lock_);
  return WaitForPermit(hold);
}

bool WorkerCycle::End(int64_t startUs) {
  if (g_stepped.load()) {
    std::unique_lock<std::mutex> hold(lock_);
    if (permits_ > done_) ++done_;
    changed_.notify_all();
    return WaitForPermit(hold);
  }
  const int64_t rest = kCycleUs - (NowUs() - startUs);
  if (rest > 0) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::microseconds(rest), [&] { return released_; });
  }
  std::lock_guard<std::mutex> hold(lock_);
  return !released_;
}

void WorkerCycle::Release() {
  std::lock_guard<std::mutex> hold(lock_);
  released_ = true;
  changed_.notify_all();
}

void WorkerCycle::Step() {
  std::unique_lock<std::mutex> hold(lock_);
  if (released_) return;
  // A worker that has not reached its first wait yet gets there first.
  changed_.wait(hold, [&] { return waiting_ || released_; });
  if (released_) return;
  const uint64_t target = ++permits_;
  changed_.notify_all();
  changed_.wait(hold, [&] { return done_ >= target || released_; });
}

void WorkerCycle::StepAll() {
  if (!g_stepped.load()) return;
  std::vector<WorkerCycle*> cycles;
  {
    std::lock_guard<std::mutex> hold(g_registryLock);
    cycles = g_cycles;
  }
  for (WorkerCycle* cycle : cycles) cycle->Step();
}

void WorkerCycle::SetStepped(bool stepped) {
  g_stepped.store(stepped);
  std::lock_guard<std::mutex> hold(g_registryLock);
  for (WorkerCycle* cycle : g_cycles) {
    std::lock_guard<std::mutex> inner(cycle->lock_);
    cycle->changed_.notify_all();
  }
}
