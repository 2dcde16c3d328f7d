#include "gl_vertex_buffers.h"

#include <algorithm>

GLuint GR_GLVertexBuffers::NewStore(uint32_t bytes, const void* data, bool dynamic) {
  GLuint id = 0;
  glGenBuffers(1, &id);
  glBindBuffer(GL_ARRAY_BUFFER, id);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<uint32_t>(bytes, 1)), data,
               dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  return id;
}

GR_VertexBuffer GR_GLVertexBuffers::Create(const void* data, uint32_t bytes, bool dynamic) {
  Buffer b;
  b.bytes = bytes;
  b.dynamic = dynamic;
  const GLuint id = NewStore(bytes, data, dynamic);
  if (id == 0) return 0;
  b.stores.push_back(Store{id, 0});
  return buffers_.Add(std::move(b));
}

void GR_GLVertexBuffers::Release(GR_VertexBuffer buffer) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr) return;
  for (Store& s : b->stores) {
    if (b->locked && &s == &b->stores[b->current]) {
      glBindBuffer(GL_ARRAY_BUFFER, s.id);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glDeleteBuffers(1, &s.id);
  }
  buffers_.Remove(buffer);
}

// A store the GPU no longer reads; a new one within the limits; else the
// least recently drawn store is orphaned (the driver gives it fresh memory).
void GR_GLVertexBuffers::Rename(Buffer& b) {
  if (!Busy(b.stores[b.current])) return;
  for (size_t i = 0; i < b.stores.size(); ++i) {
    if (!Busy(b.stores[i])) {
      b.current = i;
      return;
    }
  }
  if (b.stores.size() < kMaxStores && (b.stores.size() + 1) * uint64_t(b.bytes) <= kMaxStoreBytes) {
    b.stores.push_back(Store{NewStore(b.bytes, nullptr, true), 0});
    b.current = b.stores.size() - 1;
    return;
  }
  auto oldest = std::min_element(b.stores.begin(), b.stores.end(),
                                 [](const Store& l, const Store& r) { return l.lastUse < r.lastUse; });
  glBindBuffer(GL_ARRAY_BUFFER, oldest->id);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<uint32_t>(b.bytes, 1)), nullptr, GL_STREAM_DRAW);
  oldest->lastUse = 0;
  b.current = size_t(oldest - b.stores.begin());
}

void* GR_GLVertexBuffers::Lock(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || b->locked || bytes == 0 || uint64_t(offset) + bytes > b->bytes) return nullptr;
  GLbitfield access = GL_MAP_WRITE_BIT;
  if (b->dynamic && (flags & GR_LOCK_DISCARD) != 0) Rename(*b);
  if (b->dynamic && (flags & (GR_LOCK_DISCARD | GR_LOCK_NOOVERWRITE)) != 0) access |= GL_MAP_UNSYNCHRONIZED_BIT;
  glBindBuffer(GL_ARRAY_BUFFER, b->stores[b->current].id);
  void* p = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), access);
  b->locked = p != nullptr;
  return p;
}

bool GR_GLVertexBuffers::Unlock(GR_VertexBuffer buffer) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || !b->locked) return false;
  b->locked = false;
  glBindBuffer(GL_ARRAY_BUFFER, b->stores[b->current].id);
  return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

bool GR_GLVertexBuffers::BindForDraw(GR_VertexBuffer buffer, uint64_t end) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || b->locked || end > b->bytes) return false;
  Store& s = b->stores[b->current];
  glBindBuffer(GL_ARRAY_BUFFER, s.id);
  s.lastUse = frame_;
  return true;
}

uint32_t GR_GLVertexBuffers::Size(GR_VertexBuffer buffer) {
  const Buffer* b = buffers_.Find(buffer);
  return b != nullptr ? b->bytes : 0;
}

void GR_GLVertexBuffers::EndFrame() {
  fences_.emplace_back(frame_, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  ++frame_;
  while (!fences_.empty()) {
    auto [frame, sync] = fences_.front();
    // Past the limit the oldest frame is waited for (a second at most).
    const GLuint64 timeout = fences_.size() > kMaxFencedFrames ? GLuint64{1000000000} : 0;
    const GLenum state = glClientWaitSync(sync, timeout != 0 ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, timeout);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED && timeout == 0) break;
    completed_ = frame;
    glDeleteSync(sync);
    fences_.pop_front();
  }
}

void GR_GLVertexBuffers::DestroyAll() {
  buffers_.ForEach([](Buffer& b) {
    for (Store& s : b.stores) glDeleteBuffers(1, &s.id);
  });
  buffers_ = GR_HandleTable<Buffer>{};
  for (auto& [frame, sync] : fences_) glDeleteSync(sync);
  fences_.clear();
}
