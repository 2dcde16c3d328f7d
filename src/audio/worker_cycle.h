// The 16 ms cycle of the audio worker threads (Ogg streams, sync groups).
// Normally a worker sleeps out the rest of its cycle. While the capture device
// is open the cycles are stepped instead: each capture render first lets every
// worker run exactly one cycle and waits for it, so captured sound is the same
// run after run. Decoding stays on the workers either way.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class WorkerCycle {
 public:
  WorkerCycle() = default;
  ~WorkerCycle() { Detach(); }
  WorkerCycle(const WorkerCycle&) = delete;
  WorkerCycle& operator=(const WorkerCycle&) = delete;

  // Owner side: joins the stepping before the worker starts, and leaves it
  // once the worker has ended.
  void Attach();
  void Detach();
  // Worker side: before the first cycle (waits for a step when stepped).
  bool Begin();
  // Worker side: after a cycle that started at `startUs` (steady clock);
  // false when the worker is to end.
  bool End(int64_t startUs);
  // Worker side: the steady clock in microseconds.
  static int64_t NowUs();
  // Owner side: wakes a waiting worker so that it sees its stop request.
  void Release();

  // Capture side: one cycle of every worker, waited for.
  static void StepAll();
  static void SetStepped(bool stepped);

 private:
  bool WaitForPermit(std::unique_lock<std::mutex>& hold);
  void Step();

  std::mutex lock_;
  std::condition_variable changed_;
  uint64_t permits_ = 0;
  uint64_t done_ = 0;
  bool released_ = false;
  bool waiting_ = false;
};
