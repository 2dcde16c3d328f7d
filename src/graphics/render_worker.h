// The render thread: the main thread records a frame's device calls while
// this thread makes the previous frame's, so the driver's work and the
// present overlap the next frame's step and drawing. At most one frame is
// in flight: handing over a frame waits for the one before it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "command_list.h"

class GraphicsDevice;

class GR_RenderWorker {
 public:
  // Takes the device onto a new thread; false (and the device stays with the
  // calling thread) when it cannot move.
  bool Start(GraphicsDevice* device);
  // Makes every call recorded and gives the device back to the calling thread.
  void Stop();
  ~GR_RenderWorker() { Stop(); }

  template <typename Call>
  void Record(const Call& call) {
    Recording().Record(call);
  }
  void* Copy(const void* data, size_t bytes) { return Recording().Copy(data, bytes); }

  // Hands the calls recorded so far to the thread and returns once it has
  // made the ones handed over before. The thread takes the new ones as soon
  // as it is done with those, without waiting for the caller to wake.
  void Submit();
  // Submit, then wait until the thread has made every call.
  void Finish();
  // Makes a call on the thread now and gives back its answer.
  template <typename Answer, typename Call>
  Answer Ask(const Call& call) {
    Answer answer{};
    Answer* out = &answer;
    Record([out, call](GraphicsDevice& device) { *out = call(device); });
    Finish();
    return answer;
  }

  // Memory a caller fills between two calls (a vertex-buffer lock), whose
  // contents a recorded call reads later. Taken from a pool; KeepUntilMade
  // returns it once the calls recorded so far have been made, GiveBack at once.
  struct Staging {
    std::unique_ptr<std::byte[]> bytes;
    size_t size = 0;
  };
  Staging TakeStaging(size_t bytes);
  void KeepUntilMade(Staging staging) { kept_[recording_].push_back(std::move(staging)); }
  void GiveBack(Staging staging) { spare_.push_back(std::move(staging)); }

 private:
  GR_CommandList& Recording() { return lists_[recording_]; }
  void Run();
  template <typename Ready>
  void Await(std::condition_variable& signal, std::unique_lock<std::mutex>& lock, std::chrono::microseconds spin,
             Ready ready);

  GraphicsDevice* device_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  GR_CommandList lists_[2];
  std::vector<Staging> kept_[2];  // beside each list, until its calls are made
  std::vector<Staging> spare_;
  // The k-th list handed over is lists_[k % 2]: the main thread records into
  // one while the thread makes the other.
  int recording_ = 0;  // main thread only
  // Written under mutex_, read without it while spinning.
  std::atomic<uint64_t> handedOver_ = 0;  // lists handed to the thread so far
  std::atomic<uint64_t> made_ = 0;        // of those, the ones whose calls are made
  std::atomic<bool> stopping_ = false;
  bool started_ = false;  // guarded by mutex_: the thread took the device
  bool spins_ = true;     // more than one processor to run on: set at Start
};
