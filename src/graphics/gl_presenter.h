// The window's present on a thread of its own. The render thread draws each
// frame into a colour buffer of ours and hands it over; this thread, with a
// GL context of its own (sharing the render thread's textures), current on
// the window, copies it into the window and swaps. The swap's waits on the
// window system and the driver's pass for the window leave the render
// thread's path: it goes on with the next frame meanwhile.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct SDL_Window;

class GR_GLPresenter {
 public:
  // A frame handed over: its colour texture (rows top first) and size, the
  // window's drawable size to fill, and a fence the render thread set after
  // its drawing (the presenter owns it from then on).
  struct Frame {
    GLuint colour = 0;
    int32_t width = 0, height = 0;
    int32_t windowWidth = 0, windowHeight = 0;
    GLsync drawn = nullptr;
  };

  // Called with the render thread's context current on `window`, which it
  // leaves current; false, with nothing started, when the second context
  // cannot be made ($VESK_PRESENT_THREAD=off counts as that) — SDL_GetError
  // says why.
  bool Start(SDL_Window* window);
  // Shows the frames handed over, then ends the thread and its context.
  void Stop();
  ~GR_GLPresenter() { Stop(); }
  bool Running() const { return thread_.joinable(); }

  // Hands a frame over once the presenter has taken the one before: at most
  // one frame waits for it.
  void HandOver(const Frame& frame);
  // Waits until the presenter is done with the frame handed over before the
  // last (whose colour buffer the render thread draws into next); commands
  // of the calling thread's context after this wait for its reads.
  void WaitForFrameBeforeLast();
  // Waits until every frame handed over is on the window and no texture of
  // theirs is read any more.
  void WaitIdle();
  // Applied to the presenter's context before its next swap.
  void SetSwapInterval(int32_t interval) { swapInterval_ = interval; }

 private:
  void Run();
  // Copies the frame into the window and swaps; the fence set after the copy.
  GLsync Show(const Frame& frame);
  // With mutex_ held, once frame `frame` is on the window, on the calling
  // thread's context: commands after this wait for the copy's reads.
  void WaitForReads(uint64_t frame);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GLuint readFbo_ = 0;       // the presenter's own: framebuffers are not shared
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, shown_;
  // Guarded by mutex_.
  Frame pending_;
  bool hasPending_ = false, stopping_ = false;
  uint64_t handed_ = 0, shownCount_ = 0;  // frames handed over, and of those on the window
  // reads_[k % 2]: set after the copy of frame k (counting from 1), in the
  // presenter's context, until the render thread waits for it.
  GLsync reads_[2] = {};
  std::atomic<int32_t> swapInterval_ = -1;  // -1: the context's own
  int32_t appliedInterval_ = -1;          // presenter thread only
};
