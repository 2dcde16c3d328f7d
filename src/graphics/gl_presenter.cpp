#include "gl_presenter.h"

#include <SDL.h>
#include <pthread.h>

#include <utility>

#include "platform/env.h"

bool GR_GLPresenter::Start(SDL_Window* window) {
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
  stopping_ = false;
  handed_ = shownCount_ = 0;
  bool started = false, failed = false;
  thread_ = std::thread([this, &started, &failed] {
    pthread_setname_np(pthread_self(), "vesk-present");  // told apart in profiles and /proc
    const bool current = SDL_GL_MakeCurrent(window_, context_) == 0;
    {
      std::lock_guard lock(mutex_);
      (current ? started : failed) = true;
    }
    shown_.notify_all();
    if (current) Run();
    else SDL_GL_DeleteContext(context_);
    // SDL keeps data per thread (the current context) that it frees by
    // itself only on threads it started.
    SDL_TLSCleanup();
  });
  std::unique_lock lock(mutex_);
  shown_.wait(lock, [&] { return started || failed; });
  if (started) return true;
  lock.unlock();
  thread_.join();
  context_ = nullptr;
  return false;
}

void GR_GLPresenter::Run() {
  glGenFramebuffers(1, &readFbo_);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasPending_ || stopping_; });
    if (!hasPending_) break;  // stopping, every frame shown
    const Frame frame = pending_;
    hasPending_ = false;
    shown_.notify_all();  // the next may be handed over
    lock.unlock();
    GLsync read = Show(frame);
    lock.lock();
    GLsync& slot = reads_[(shownCount_ + 1) % 2];
    if (slot != nullptr) glDeleteSync(slot);  // nobody drew into that buffer since
    slot = read;
    ++shownCount_;
    shown_.notify_all();
  }
  lock.unlock();
  for (GLsync& read : reads_) {
    if (read != nullptr) glDeleteSync(read);
    read = nullptr;
  }
  glDeleteFramebuffers(1, &readFbo_);
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

GLsync GR_GLPresenter::Show(const Frame& frame) {
  glWaitSync(frame.drawn, 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(frame.drawn);
  const int32_t interval = swapInterval_;
  if (interval >= 0 && interval != appliedInterval_) {
    SDL_GL_SetSwapInterval(interval);
    appliedInterval_ = interval;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.colour, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Our rows are top first; the window's are bottom first. Filtered only
  // when scaled: pixel for pixel, the nearest texel is the exact one.
  const bool sameSize = frame.windowWidth == frame.width && frame.windowHeight == frame.height;
  glBlitFramebuffer(0, 0, frame.width, frame.height, 0, frame.windowHeight, frame.windowWidth, 0,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  // Held no longer than the copy, so a texture the render thread deletes
  // goes at once.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  GLsync read = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  SDL_GL_SwapWindow(window_);  // flushes the fence too
  return read;
}

void GR_GLPresenter::WaitForReads(uint64_t frame) {
  GLsync read = std::exchange(reads_[frame % 2], nullptr);
  if (read == nullptr) return;
  glWaitSync(read, 0, GL_TIMEOUT_IGNORED);
  glDeleteSync(read);
}

void GR_GLPresenter::HandOver(const Frame& frame) {
  {
    std::unique_lock lock(mutex_);
    shown_.wait(lock, [this] { return !hasPending_; });
    pending_ = frame;
    hasPending_ = true;
    ++handed_;
  }
  wake_.notify_one();
}

void GR_GLPresenter::WaitForFrameBeforeLast() {
  std::unique_lock lock(mutex_);
  if (handed_ < 2) return;
  const uint64_t frame = handed_ - 1;
  shown_.wait(lock, [this, frame] { return shownCount_ >= frame; });
  WaitForReads(frame);
}

void GR_GLPresenter::WaitIdle() {
  if (!Running()) return;
  std::unique_lock lock(mutex_);
  shown_.wait(lock, [this] { return shownCount_ == handed_; });
  WaitForReads(handed_);
  WaitForReads(handed_ + 1);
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
