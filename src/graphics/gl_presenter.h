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

  // Waits until the presenter is done with the frame handed over before
  // (so its colour buffer may be drawn again), then hands this one over.
  void HandOver(const Frame& frame);
  // Waits until every frame handed over is on the window and no texture of
  // theirs is read any more.
  void WaitIdle();
  // Applied to the presenter's context before its next swap.
  void SetSwapInterval(int32_t interval) { swapInterval_ = interval; }

 private:
  void Run();
  void Show(const Frame& frame);
  // Once the presenter is idle (mutex_ held), on the calling thread's
  // context: commands after this wait until the presenter's reads are done.
  void WaitForReads();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  GLuint readFbo_ = 0;       // the presenter's own: framebuffers are not shared
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, shown_;
  // Guarded by mutex_.
  Frame pending_;
  bool hasPending_ = false, busy_ = false, stopping_ = false;
  GLsync read_ = nullptr;  // set after the last frame's copy, in the presenter's context
  std::atomic<int32_t> swapInterval_ = -1;  // -1: the context's own
  int32_t appliedInterval_ = -1;          // presenter thread only
};
