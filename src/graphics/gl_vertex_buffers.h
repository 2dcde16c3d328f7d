// Vertex buffers of the OpenGL back end. A static buffer has one store. A
// dynamic buffer is renamed as a Direct3D driver renames its buffers: a
// discarding lock moves to a store the GPU has finished with (each present
// is fenced), so a frame that streams vertices neither waits for the GPU nor
// allocates memory once its few stores exist. Locks of dynamic buffers that
// discard or promise not to overwrite map without synchronising.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "gl_program.h"
#include "handle_table.h"

class GR_GLVertexBuffers {
 public:
  // 0 when the GL buffer cannot be made; data may be null (contents undefined).
  GR_VertexBuffer Create(const void* data, uint32_t bytes, bool dynamic);
  void Release(GR_VertexBuffer buffer);
  // Null for an unknown or already locked buffer, or a range outside it.
  void* Lock(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags);
  bool Unlock(GR_VertexBuffer buffer);
  // Binds the buffer's store as the array buffer for a draw that reads up to
  // byte `end`; false (nothing bound) when the draw cannot read it.
  bool BindForDraw(GR_VertexBuffer buffer, uint64_t end);
  uint32_t Size(GR_VertexBuffer buffer);
  // Frame end: fences the frame's draws and learns which earlier frames the
  // GPU has finished.
  void EndFrame();
  void DestroyAll();

 private:
  // A buffer rewritten many times a frame (a small ring) needs a store per
  // rewrite for each frame in flight; past these limits a store is orphaned.
  static constexpr size_t kMaxStores = 64;
  static constexpr uint64_t kMaxStoreBytes = uint64_t{64} << 20;
  static constexpr size_t kMaxFencedFrames = 8;
  struct Store {
    GLuint id = 0;
    uint64_t lastUse = 0;  // frame of the last draw from it; 0: never drawn
  };
  struct Buffer {
    std::vector<Store> stores;
    size_t current = 0;
    uint32_t bytes = 0;
    bool dynamic = false;
    bool locked = false;
  };
  bool Busy(const Store& s) const { return s.lastUse > completed_; }
  GLuint NewStore(uint32_t bytes, const void* data, bool dynamic);
  void Rename(Buffer& b);

  GR_HandleTable<Buffer> buffers_;
  std::deque<std::pair<uint64_t, GLsync>> fences_;
  uint64_t frame_ = 1, completed_ = 0;
};
