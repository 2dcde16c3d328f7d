// Vertex buffers of the OpenGL back end. A static buffer has one store. A
// dynamic buffer is renamed as a Direct3D driver renames its buffers: a
// discarding lock moves to a store the GPU has finished with (each present
// is fenced), so a frame that streams vertices neither waits for the GPU nor
// allocates memory once its few stores exist. Locks of dynamic buffers that
// discard or promise not to overwrite map without synchronising.
//
// Where the driver offers buffer storage, a dynamic buffer's stores stay
// mapped for their whole life (coherently: nothing to flush), and a lock
// hands out that memory. A writer on another thread (the render thread's
// caller) may then choose the store itself and write there directly: it
// names the store with UseStore before drawing, and learns from the frame
// counts which stores the GPU is done with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "gl_program.h"
#include "handle_table.h"

class GR_GLVertexBuffers {
 public:
  // Whether dynamic buffers made from now on keep their stores mapped.
  void KeepStoresMapped(bool keep) { mapped_ = keep; }
  // 0 when the GL buffer cannot be made; data may be null (contents undefined).
  GR_VertexBuffer Create(const void* data, uint32_t bytes, bool dynamic);
  void Release(GR_VertexBuffer buffer);
  // Null for an unknown or already locked buffer, or a range outside it.
  void* Lock(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags);
  bool Unlock(GR_VertexBuffer buffer);
  // The mapped memory of store `store` of a dynamic buffer that keeps its
  // stores mapped: a new store when store is the count of its stores (null
  // past the limits); renewed, fresh memory (draws already made from it
  // still read the old). Null for other buffers, a locked one, or a store
  // further on.
  void* MapStore(GR_VertexBuffer buffer, uint32_t store, bool renew);
  // Draws from the buffer read store `store` from now on.
  bool UseStore(GR_VertexBuffer buffer, uint32_t store);
  // Binds the buffer's store as the array buffer for a draw that reads up to
  // byte `end`; false (nothing bound) when the draw cannot read it.
  bool BindForDraw(GR_VertexBuffer buffer, uint64_t end);
  uint32_t Size(GR_VertexBuffer buffer);
  // Frame end: fences the frame's draws and learns which earlier frames the
  // GPU has finished. Every kIdleStoreLookEvery frames, the stores of a
  // dynamic buffer that no draw has read for kIdleStoreFrames go back to
  // the driver (those made while many frames were in flight), but for the
  // buffer's current store; a buffer whose stores a caller has mapped keeps
  // them all, since the caller names them by their place.
  void EndFrame();
  size_t StoreCount(GR_VertexBuffer buffer);  // 0 for an unknown buffer
  // Frames ended so far, and of those the first ones the GPU has finished.
  uint64_t FramesEnded() const { return frame_ - 1; }
  uint64_t FramesCompleted() const { return completed_; }
  void DestroyAll();

  // A buffer rewritten many times a frame (a small ring) needs a store per
  // rewrite for each frame in flight; past these limits a store is orphaned.
  static constexpr size_t kMaxStores = 64;
  static constexpr uint64_t kMaxStoreBytes = uint64_t{64} << 20;
  static constexpr uint64_t kIdleStoreFrames = 150;  // five seconds at 30 frames a second
  static constexpr uint64_t kIdleStoreLookEvery = 30;

 private:
  static constexpr size_t kMaxFencedFrames = 8;
  struct Store {
    GLuint id = 0;
    uint64_t lastUse = 0;          // frame of the last draw from it; 0: never drawn
    std::byte* mapping = nullptr;  // where a store that stays mapped is
  };
  struct Buffer {
    std::vector<Store> stores;
    size_t current = 0;
    uint32_t bytes = 0;
    bool dynamic = false;
    bool mapped = false;        // its stores stay mapped
    bool callerMapped = false;  // a caller holds its stores' memory (MapStore)
    bool locked = false;
  };
  bool Busy(const Store& s) const { return s.lastUse > completed_; }
  Store NewStore(uint32_t bytes, const void* data, bool dynamic, bool mapped);
  void Renew(const Buffer& b, Store& s);
  void Rename(Buffer& b);
  void WaitUntilIdle(Store& s);
  void DropIdleStores(Buffer& b);

  GR_HandleTable<Buffer> buffers_;
  std::deque<std::pair<uint64_t, GLsync>> fences_;
  uint64_t frame_ = 1, completed_ = 0;
  bool mapped_ = false;
};
