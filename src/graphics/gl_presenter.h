// The window's swap on a thread of its own. The render thread draws each
// frame into the window's back buffer as before and hands the swap over;
// this thread, with a GL context of its own (sharing the render thread's
// objects), current on the same window, waits for the frame's drawing and
// swaps. The swap's waits on the window system leave the render thread's
// path: it goes on with the next frame meanwhile, and waits only before it
// next writes into the window.
//
// Where the driver cannot have the two contexts' calls at once (see
// GR_GLDriverTakesTurns), the swap and the render thread's calls take turns:
// the render thread holds the driver for each run of calls it makes
// (TakeTurn ... GiveTurn) and lets go while it waits for the presenter; the
// presenter swaps between runs, while the render thread waits for the next
// frame's calls.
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
  // Called with the render thread's context current on `window`, which it
  // leaves current; false, with nothing started, when the second context
  // cannot be made ($VESK_PRESENT_THREAD=off counts as that) — SDL_GetError
  // says why. `takeTurns`: the swap and the render thread's calls never
  // overlap.
  bool Start(SDL_Window* window, bool takeTurns);
  // Swaps the frames handed over, then ends the thread and its context.
  void Stop();
  ~GR_GLPresenter() { Stop(); }
  bool Running() const { return thread_.joinable(); }

  // Hands a frame's swap over once the presenter has taken the one before
  // (at most one waits for it). `drawn`: a fence the render thread set after
  // the frame's drawing, flushed; the presenter owns it from then on.
  void HandOver(GLsync drawn);
  // Waits until every frame handed over is swapped: the window's back
  // buffer is free to be drawn again. A turn the caller holds is given up
  // while it waits.
  void WaitIdle();
  // Whether every frame handed over is swapped, without waiting.
  bool Idle() {
    std::lock_guard lock(mutex_);
    return swappedCount_ == handed_;
  }
  // Applied to the presenter's context before its next swap.
  void SetSwapInterval(int32_t interval) { swapInterval_ = interval; }
  // The render thread's hold on the driver around a run of its calls, when
  // the two take turns (else nothing).
  void TakeTurn();
  void GiveTurn();

 private:
  void Run();
  void Swap(GLsync drawn);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, swapped_;
  // Guarded by mutex_.
  GLsync pending_ = nullptr;
  bool stopping_ = false;
  uint64_t handed_ = 0, swappedCount_ = 0;  // frames handed over, and of those swapped
  std::atomic<int32_t> swapInterval_ = -1;  // -1: the context's own
  int32_t appliedInterval_ = -1;            // presenter thread only
  bool takeTurns_ = false;                  // set before the thread starts
  std::mutex driver_;                       // the turn, held by the swap or by a run of calls
  bool turnHeld_ = false;                   // render thread only: it holds driver_
};

// Whether the driver behind the current context needs the presenter's swap
// and the render thread's calls to take turns. Mesa's software rasteriser
// does: a swap asks every context of the screen whether it still draws into
// the window's buffer, walking the frames each context has queued while that
// context's own thread fills them and frees their memory, unlocked.
bool GR_GLDriverTakesTurns();
