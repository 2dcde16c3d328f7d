#include "render_worker.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include <pthread.h>
#include <sched.h>

#include <SDL.h>

#include "graphics/device.h"

namespace {

// How long each side spins before it sleeps. The spin only covers a quick
// hand-over: waiting longer costs a wake-up, which is cheaper than holding a
// processor another thread (of ours, the driver's or another program's)
// could use. So the main thread spins at most this long at each of its
// waits, however far behind the render thread is.
constexpr std::chrono::microseconds kRenderThreadSpin{50};
constexpr std::chrono::microseconds kMainThreadSpin{20};

// Lets a hyper-thread sibling run while this one spins, without giving the
// processor away: a yield on a busy machine hands it to whoever is queued,
// for as long as the scheduler lets them run.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

// A sleeping thread costs a wake-up to start again, and the woken thread can
// be queued behind a busy one on its processor for a while. The hand-overs of
// a frame are often short, so a wait first spins briefly, keeping its
// processor, then sleeps.
// On the only processor the process may run on, a spin holds it from the
// very thread it waits for.
template <typename Ready>
void GR_RenderWorker::Await(std::condition_variable& signal, std::unique_lock<std::mutex>& lock,
                            std::chrono::microseconds spin, Ready ready) {
  if (ready()) return;
  if (spins_) {
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + spin;
    while (!ready() && std::chrono::steady_clock::now() < until)
      for (int i = 0; i < 32; ++i) CpuRelax();
    lock.lock();
  }
  signal.wait(lock, ready);
}

bool GR_RenderWorker::Start(GraphicsDevice* device) {
  if (device == nullptr || !device->DetachFromThread()) return false;
  device_ = device;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  spins_ = sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) > 1;
  thread_ = std::thread([this] { Run(); });
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return started_ || stopping_; });
  if (started_) return true;
  lock.unlock();
  thread_.join();
  device_->AttachToThread();
  device_ = nullptr;
  return false;
}

void GR_RenderWorker::Stop() {
  if (device_ == nullptr) return;
  Finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  device_->AttachToThread();
  device_ = nullptr;
}

void GR_RenderWorker::Run() {
  pthread_setname_np(pthread_self(), "vesk-render");  // told apart in profiles and /proc
  std::unique_lock lock(mutex_);
  if (!device_->AttachToThread()) {
    stopping_ = true;
    done_.notify_all();
    return;
  }
  started_ = true;
  done_.notify_all();
  for (;;) {
    Await(wake_, lock, kRenderThreadSpin, [this] { return made_ < handedOver_ || stopping_; });
    if (made_ == handedOver_) break;  // stopping, with every list made
    const GR_CommandList& list = lists_[made_ % 2];
    lock.unlock();
    device_->BeginCalls();
    list.Replay(*device_);
    device_->EndCalls();
    lock.lock();
    ++made_;
    done_.notify_all();
  }
  device_->DetachFromThread();
  // SDL keeps data per thread (the current context) that it frees by itself
  // only on threads it started.
  SDL_TLSCleanup();
}

void GR_RenderWorker::Submit() {
  if (Recording().Empty()) return;
  std::unique_lock lock(mutex_);
  // Handed over before the wait, so that a thread still making the list
  // before goes straight on to this one: its start never waits on the main
  // thread waking. One frame stays in flight all the same, since the caller
  // goes on only once the list before is made.
  const uint64_t before = handedOver_++;
  wake_.notify_one();
  Await(done_, lock, kMainThreadSpin, [this, before] { return made_ >= before; });
  // The other list was handed over before this one, and has now been made.
  const int next = 1 - recording_;
  lists_[next].Clear();
  std::move(kept_[next].begin(), kept_[next].end(), std::back_inserter(spare_));
  kept_[next].clear();
  recording_ = next;
}

void GR_RenderWorker::Finish() {
  Submit();
  std::unique_lock lock(mutex_);
  Await(done_, lock, kMainThreadSpin, [this] { return made_ == handedOver_; });
}

GR_RenderWorker::Staging GR_RenderWorker::TakeStaging(size_t bytes) {
  auto fits = std::find_if(spare_.begin(), spare_.end(), [bytes](const Staging& s) { return s.size >= bytes; });
  if (fits == spare_.end()) {
    Staging fresh;
    fresh.size = std::max<size_t>(bytes, 1);
    fresh.bytes = std::make_unique_for_overwrite<std::byte[]>(fresh.size);
    return fresh;
  }
  Staging taken = std::move(*fits);
  spare_.erase(fits);
  return taken;
}
