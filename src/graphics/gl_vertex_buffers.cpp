#include "gl_vertex_buffers.h"

#include <algorithm>

namespace {

// Read as well as written: the batcher packs its vertices where it wrote
// them, so the memory must be cached, not write-combined.
constexpr GLbitfield kMappedAccess = GL_MAP_WRITE_BIT | GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

}  // namespace

GR_GLVertexBuffers::Store GR_GLVertexBuffers::NewStore(uint32_t bytes, const void* data, bool dynamic, bool mapped) {
  Store s;
  glGenBuffers(1, &s.id);
  glBindBuffer(GL_ARRAY_BUFFER, s.id);
  const auto size = GLsizeiptr(std::max<uint32_t>(bytes, 1));
  if (!mapped) {
    glBufferData(GL_ARRAY_BUFFER, size, data, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return s;
  }
  glBufferStorage(GL_ARRAY_BUFFER, size, data, kMappedAccess);
  s.mapping = static_cast<std::byte*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, size, kMappedAccess));
  if (s.mapping == nullptr) {
    glDeleteBuffers(1, &s.id);
    s.id = 0;
  }
  return s;
}

GR_VertexBuffer GR_GLVertexBuffers::Create(const void* data, uint32_t bytes, bool dynamic) {
  Buffer b;
  b.bytes = bytes;
  b.dynamic = dynamic;
  b.mapped = dynamic && mapped_;
  const Store s = NewStore(bytes, data, dynamic, b.mapped);
  if (s.id == 0) return 0;
  b.stores.push_back(s);
  return buffers_.Add(std::move(b));
}

void GR_GLVertexBuffers::Release(GR_VertexBuffer buffer) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr) return;
  for (Store& s : b->stores) {
    if (b->locked && !b->mapped && &s == &b->stores[b->current]) {
      glBindBuffer(GL_ARRAY_BUFFER, s.id);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glDeleteBuffers(1, &s.id);  // a store that stays mapped is unmapped with it
  }
  buffers_.Remove(buffer);
}

// Fresh memory under the store's place: the old buffer lives on in the
// driver for the draws already made from it.
void GR_GLVertexBuffers::Renew(const Buffer& b, Store& s) {
  if (!b.mapped) {
    glBindBuffer(GL_ARRAY_BUFFER, s.id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<uint32_t>(b.bytes, 1)), nullptr, GL_STREAM_DRAW);
    s.lastUse = 0;
    return;
  }
  const Store fresh = NewStore(b.bytes, nullptr, true, true);
  if (fresh.id == 0) {
    WaitUntilIdle(s);  // no memory for another: the old one, once drawn
    return;
  }
  glDeleteBuffers(1, &s.id);
  s = fresh;
}

// A store the GPU no longer reads; a new one within the limits; else the
// least recently drawn store is orphaned.
void GR_GLVertexBuffers::Rename(Buffer& b) {
  if (!Busy(b.stores[b.current])) return;
  for (size_t i = 0; i < b.stores.size(); ++i) {
    if (!Busy(b.stores[i])) {
      b.current = i;
      return;
    }
  }
  if (b.stores.size() < kMaxStores && (b.stores.size() + 1) * uint64_t(b.bytes) <= kMaxStoreBytes) {
    const Store s = NewStore(b.bytes, nullptr, true, b.mapped);
    if (s.id != 0) {
      b.stores.push_back(s);
      b.current = b.stores.size() - 1;
      return;
    }
  }
  auto oldest = std::min_element(b.stores.begin(), b.stores.end(),
                                 [](const Store& l, const Store& r) { return l.lastUse < r.lastUse; });
  Renew(b, *oldest);
  b.current = size_t(oldest - b.stores.begin());
}

// A store that stays mapped is written in place, so a lock that neither
// discards nor promises to spare what draws read waits for them.
void GR_GLVertexBuffers::WaitUntilIdle(Store& s) {
  if (!Busy(s)) return;
  glFinish();
  s.lastUse = 0;
}

void* GR_GLVertexBuffers::Lock(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || b->locked || bytes == 0 || uint64_t(offset) + bytes > b->bytes) return nullptr;
  if (b->dynamic && (flags & GR_LOCK_DISCARD) != 0) Rename(*b);
  Store& s = b->stores[b->current];
  if (b->mapped) {
    if ((flags & (GR_LOCK_DISCARD | GR_LOCK_NOOVERWRITE)) == 0) WaitUntilIdle(s);
    b->locked = true;
    return s.mapping + offset;
  }
  GLbitfield access = GL_MAP_WRITE_BIT;
  if (b->dynamic && (flags & (GR_LOCK_DISCARD | GR_LOCK_NOOVERWRITE)) != 0) access |= GL_MAP_UNSYNCHRONIZED_BIT;
  glBindBuffer(GL_ARRAY_BUFFER, s.id);
  void* p = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), access);
  b->locked = p != nullptr;
  return p;
}

bool GR_GLVertexBuffers::Unlock(GR_VertexBuffer buffer) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || !b->locked) return false;
  b->locked = false;
  if (b->mapped) return true;  // coherent: the writes reach the draws that follow
  glBindBuffer(GL_ARRAY_BUFFER, b->stores[b->current].id);
  return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

void* GR_GLVertexBuffers::MapStore(GR_VertexBuffer buffer, uint32_t store, bool renew) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || !b->mapped || b->locked || store > b->stores.size()) return nullptr;
  b->callerMapped = true;
  if (store < b->stores.size()) {
    Store& s = b->stores[store];
    if (renew) Renew(*b, s);
    return s.mapping;
  }
  if (b->stores.size() >= kMaxStores || (b->stores.size() + 1) * uint64_t(b->bytes) > kMaxStoreBytes) return nullptr;
  const Store s = NewStore(b->bytes, nullptr, true, true);
  if (s.id == 0) return nullptr;
  b->stores.push_back(s);
  return s.mapping;
}

bool GR_GLVertexBuffers::UseStore(GR_VertexBuffer buffer, uint32_t store) {
  Buffer* b = buffers_.Find(buffer);
  if (b == nullptr || b->locked || store >= b->stores.size()) return false;
  b->current = store;
  return true;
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
  if (frame_ % kIdleStoreLookEvery == 0) buffers_.ForEach([this](Buffer& b) { DropIdleStores(b); });
}

void GR_GLVertexBuffers::DropIdleStores(Buffer& b) {
  if (!b.dynamic || b.callerMapped || b.locked || b.stores.size() < 2) return;
  const GLuint current = b.stores[b.current].id;
  std::erase_if(b.stores, [&](Store& s) {
    if (s.id == current || Busy(s) || s.lastUse + kIdleStoreFrames > frame_) return false;
    glDeleteBuffers(1, &s.id);  // a store that stays mapped is unmapped with it
    return true;
  });
  b.current = size_t(std::find_if(b.stores.begin(), b.stores.end(), [&](const Store& s) { return s.id == current; }) -
                     b.stores.begin());
}

size_t GR_GLVertexBuffers::StoreCount(GR_VertexBuffer buffer) {
  const Buffer* b = buffers_.Find(buffer);
  return b != nullptr ? b->stores.size() : 0;
}

void GR_GLVertexBuffers::DestroyAll() {
  buffers_.ForEach([](Buffer& b) {
    for (Store& s : b.stores) glDeleteBuffers(1, &s.id);
  });
  buffers_ = GR_HandleTable<Buffer>{};
  for (auto& [frame, sync] : fences_) glDeleteSync(sync);
  fences_.clear();
}
