// The batcher's device buffers: the ring shared by every layout and the
// pool of buffers of one layout each, made, locked, wrapped and recycled a
// frame at a time; and the choice between them and system memory.
#include <algorithm>

#include "batch_state.h"
#include "core/diagnostics.h"

namespace gr_batch {

uint32_t NodeBytes(const VertexBufferNode& n, uint32_t count) { return n.byteAddressed ? count : count * n.stride; }

void Unlock(GraphicsDevice* device, VertexBufferNode& n) {
  if (!n.locked) return;
  device->UnlockVertexBuffer(n.buffer, NodeBytes(n, n.used) - NodeBytes(n, n.start));
  n.locked = false;
  n.lock = nullptr;
}

}  // namespace gr_batch

namespace {

using namespace gr_batch;

// A ring that wraps twice in one frame doubles, up to this: every wrap ends a
// batch, so a frame's quads then go in few draws.
constexpr uint32_t kRingMostBytes = 4718592;

// A dynamic buffer, else (as a driver may refuse one) a static one.
VertexBufferNode* CreateNode(GraphicsDevice* device, uint32_t bytes) {
  VertexBufferNode n;
  n.buffer = device->CreateDynamicVertexBuffer(bytes);
  if (n.buffer == 0) {
    n.buffer = device->CreateVertexBuffer(nullptr, bytes);
    n.dynamic = false;
  }
  if (n.buffer == 0) {
    RuntimeError(
        "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with total size of %d KB\n",
        int(bytes), g_batch.created, int(g_batch.createdBytes / 1024));
    return nullptr;
  }
  ++g_batch.created;
  g_batch.createdBytes += bytes;
  n.lastUse = g_batch.frame - 7;  // usable at once
  g_batch.nodes.push_back(n);
  return &g_batch.nodes.back();
}

void DestroyNode(GraphicsDevice* device, VertexBufferNode* node) {
  Unlock(device, *node);
  device->ReleaseVertexBuffer(node->buffer);
  if (g_batch.ring == node) g_batch.ring = nullptr;
  if (g_batch.current == node) g_batch.current = nullptr;
  g_batch.nodes.remove_if([node](const VertexBufferNode& n) { return &n == node; });
}

// Locks from the used mark to the end: the first lock of a pool node in a
// frame discards; later ones promise not to overwrite, unless they start at
// 0 (a wrapped ring), which discards.
bool LockNode(GraphicsDevice* device, VertexBufferNode& n) {
  if (n.locked) return true;
  uint32_t flags = 0;
  const uint32_t offset = NodeBytes(n, n.used);
  if (!n.byteAddressed && !n.touched) {
    n.touched = true;
    if (n.dynamic) flags = GR_LOCK_DISCARD;
  } else if (n.dynamic) {
    flags = offset != 0 ? GR_LOCK_NOOVERWRITE : GR_LOCK_DISCARD;
  }
  const uint32_t total = NodeBytes(n, n.capacity);
  n.lock = total > offset ? static_cast<uint8_t*>(device->LockVertexBuffer(n.buffer, offset, total - offset, flags))
                          : nullptr;
  n.locked = n.lock != nullptr;
  n.start = n.used;
  return n.locked;
}

bool RingFull(const VertexBufferNode& r, uint32_t bytes) { return r.capacity < r.used + bytes || r.used >= r.capacity; }

VertexBufferNode* AcquireRing(GraphicsDevice* device, uint32_t bytes) {
  BatchState& b = g_batch;
  if (b.ring != nullptr && b.ring->capacity < bytes) {
    DestroyNode(device, b.ring);
  } else if (b.ring != nullptr && RingFull(*b.ring, bytes)) {
    const bool again = b.ringWrapFrame == b.frame;
    b.ringWrapFrame = b.frame;
    if (again && b.ringCapacity < kRingMostBytes) {
      b.ringCapacity *= 2;
      DestroyNode(device, b.ring);
    }
  }
  if (b.ring == nullptr) {
    while (b.ringCapacity < bytes) b.ringCapacity *= 2;
    b.ring = CreateNode(device, b.ringCapacity);
    if (b.ring == nullptr) return nullptr;
    b.ring->byteAddressed = true;
    b.ring->capacity = b.ringCapacity;
  }
  VertexBufferNode& r = *b.ring;
  if (RingFull(r, bytes)) {
    Unlock(device, r);
    r.used = 0;  // wrap
  }
  return &r;
}

VertexBufferNode* AcquirePoolNode(GraphicsDevice* device, uint32_t count) {
  BatchState& b = g_batch;
  for (VertexBufferNode& n : b.nodes) {
    if (&n == b.ring || n.vertexSize != b.vertexSize || n.capacity - n.used < std::max(count, 1u)) continue;
    if (n.lastUse + 4 < b.frame) return &n;
  }
  const uint32_t vertices = std::max(count, b.poolMinVertices);
  VertexBufferNode* n = CreateNode(device, vertices * b.stride);
  if (n == nullptr) return nullptr;
  n->vertexSize = b.vertexSize;
  n->stride = b.stride;
  n->capacity = vertices;
  return n;
}

}  // namespace

namespace gr_batch {

void* Acquire(GraphicsDevice* device, int32_t count) {
  BatchState& b = g_batch;
  const size_t bytes = static_cast<size_t>(count) * b.stride;
  if (b.method == GR_VB_METHOD_SYSTEM_MEMORY || device == nullptr) {
    if (b.capacity < bytes || b.block.empty()) {
      while (b.capacity < bytes) b.capacity *= 2;
      b.block.assign(b.capacity, 0);
    }
    b.vertices = count;
    return b.block.data();
  }
  VertexBufferNode* n = b.method == GR_VB_METHOD_RING ? AcquireRing(device, uint32_t(bytes))
                                                      : AcquirePoolNode(device, uint32_t(count));
  if (n == nullptr || !LockNode(device, *n)) return nullptr;
  b.current = n;
  n->used += n->byteAddressed ? uint32_t(bytes) : uint32_t(count);
  return n->lock;
}

}  // namespace gr_batch

using namespace gr_batch;

void GR_Batch_SetVertexBufferMethod(int method) {
  if (method < GR_VB_METHOD_RING || method > GR_VB_METHOD_SYSTEM_MEMORY) return;
  GR_Batch_Flush();
  g_batch.method = method;
}
int GR_Batch_VertexBufferMethod() { return g_batch.method; }

void GR_Batch_SetManualClears(bool on) { g_batch.manualClears = on; }
bool GR_Batch_ManualClears() { return g_batch.manualClears; }

void GR_VertexPool_EndFrame() {
  ReturnHeldRoom();
  BatchState& b = g_batch;
  GraphicsDevice* device = GR_D3D_Device();
  for (VertexBufferNode& n : b.nodes) {
    if (device != nullptr) Unlock(device, n);
    if (n.touched) {
      if (!n.byteAddressed) n.used = 0;
      n.lastUse = b.frame;
      n.touched = false;
    }
  }
  ++b.frame;
  b.current = nullptr;
  CloseBatch();
  if (b.manualClears) b.poolMinVertices = kPoolMinVerticesManualClears;
}

void GR_VertexPool_FreeAll() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device != nullptr) {
    for (VertexBufferNode& n : g_batch.nodes) {
      Unlock(device, n);
      device->ReleaseVertexBuffer(n.buffer);
    }
  }
  GR_VertexPool_Forget();
}

void GR_VertexPool_Forget() {
  CloseBatch();
  BatchState& b = g_batch;
  b.nodes.clear();
  b.ring = b.current = nullptr;
  b.ringCapacity = kStartCapacity;
  b.ringWrapFrame = -1;
  b.poolMinVertices = kPoolMinVertices;
  b.created = 0;
  b.createdBytes = 0;
  b.block.clear();
  b.block.shrink_to_fit();
  b.capacity = kStartCapacity;
}
