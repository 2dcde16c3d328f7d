#include "gl_presenter.h"

#include <SDL.h>
#include <pthread.h>

#include <cstring>

#include "platform/env.h"

bool GR_GLDriverTakesTurns() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer != nullptr && std::strncmp(renderer, "llvmpipe", 8) == 0;
}

bool GR_GLPresenter::Start(SDL_Window* window, bool takeTurns) {
  if (Running()) return true;
  if (Platform_GetEnv("VESK_PRESENT_THREAD").value_or("") == "off") {
    SDL_SetError("turned off by $VESK_PRESENT_THREAD");
    return false;
  }
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext own = SDL_GL_CreateContext(window);  // made current here
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  SDL_GL_MakeCurrent(window, current);
  if (own == nullptr) return false;
  window_ = window;
  context_ = own;
  takeTurns_ = takeTurns;
  stopping_ = false;
  handed_ = swappedCount_ = 0;
  bool started = false, failed = false;
  thread_ = std::thread([this, &started, &failed] {
    pthread_setname_np(pthread_self(), "vesk-present");  // told apart in profiles and /proc
    const bool current = SDL_GL_MakeCurrent(window_, context_) == 0;
    {
      std::lock_guard lock(mutex_);
      (current ? started : failed) = true;
    }
    swapped_.notify_all();
    if (current) Run();
    else SDL_GL_DeleteContext(context_);
    // SDL keeps data per thread (the current context) that it frees by
    // itself only on threads it started.
    SDL_TLSCleanup();
  });
  std::unique_lock lock(mutex_);
  swapped_.wait(lock, [&] { return started || failed; });
  if (started) return true;
  lock.unlock();
  thread_.join();
  context_ = nullptr;
  return false;
}

void GR_GLPresenter::Run() {
  // This context draws nothing: a clear here writes nothing, and only makes
  // the driver ask the window system for the window's next buffer.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ != nullptr || stopping_; });
    if (pending_ == nullptr) break;  // stopping, every frame swapped
    GLsync drawn = pending_;
    pending_ = nullptr;
    swapped_.notify_all();  // the next may be handed over
    lock.unlock();
    Swap(drawn);
    lock.lock();
    ++swappedCount_;
    swapped_.notify_all();
  }
  lock.unlock();
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

void GR_GLPresenter::Swap(GLsync drawn) {
  std::unique_lock driver(driver_, std::defer_lock);
  if (takeTurns_) driver.lock();
  glWaitSync(drawn, 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(drawn);
  const int32_t interval = swapInterval_;
  if (interval >= 0 && interval != appliedInterval_) {
    SDL_GL_SetSwapInterval(interval);
    appliedInterval_ = interval;
  }
  SDL_GL_SwapWindow(window_);
  // The round trip for the next buffer falls here rather than in the render
  // thread's next draw into the window.
  glClear(GL_COLOR_BUFFER_BIT);
}

void GR_GLPresenter::HandOver(GLsync drawn) {
  bool held = false;
  {
    std::unique_lock lock(mutex_);
    if (pending_ != nullptr) {
      // The presenter is still at an earlier swap, which may need the driver.
      held = turnHeld_;
      GiveTurn();
      swapped_.wait(lock, [this] { return pending_ == nullptr; });
    }
    pending_ = drawn;
    ++handed_;
  }
  wake_.notify_one();
  if (held) TakeTurn();
}

void GR_GLPresenter::WaitIdle() {
  if (!Running()) return;
  const bool held = turnHeld_;
  GiveTurn();  // the swaps waited for need the driver
  {
    std::unique_lock lock(mutex_);
    swapped_.wait(lock, [this] { return swappedCount_ == handed_; });
  }
  if (held) TakeTurn();
}

void GR_GLPresenter::TakeTurn() {
  if (!takeTurns_ || !Running() || turnHeld_) return;
  driver_.lock();
  turnHeld_ = true;
}

void GR_GLPresenter::GiveTurn() {
  if (!turnHeld_) return;
  turnHeld_ = false;
  driver_.unlock();
}

void GR_GLPresenter::Stop() {
  if (!Running()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  context_ = nullptr;
}
