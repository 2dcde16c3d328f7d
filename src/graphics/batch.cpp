// The batcher keeps the open batch in one of three places, by the vertex
// buffer method: a ring buffer on the device shared by every layout (0), a
// pool of device buffers of one layout each (1), or a system-memory block
// drawn with DrawPrimitiveUP (2). With a device buffer the vertices are
// written straight into its locked memory.
#include "graphics/pipeline/batcher.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "core/diagnostics.h"
#include "coverage.h"
#include "packed_vertices.h"
#include "vertex_buffer.h"

namespace {

constexpr GR_Texture kNoBatchTexture = 0xFFFFFFFFu;  // equals no texture and no null
constexpr int32_t kMaxVertices = 65536;
constexpr int32_t kMaxBytes = 2359296;
constexpr size_t kStartCapacity = 294912;
// A ring that wraps twice in one frame doubles, up to this: every wrap ends a
// batch, so a frame's quads then go in few draws.
constexpr uint32_t kRingMostBytes = 4718592;
constexpr uint32_t kPoolMinVertices = 16384, kPoolMinVerticesManualClears = 4096;
constexpr int64_t kFirstFrame = 10;
// Quads the batcher holds room for behind a GR_Batch_AllocQuad.
constexpr int32_t kHeldQuads = 256;

// A device buffer of the ring or the pool.
struct VertexBufferNode {
  GR_VertexBuffer buffer = 0;
  uint32_t vertexSize = 0;  // the layout a pool node is for
  uint32_t stride = 0;
  // The ring counts bytes; a pool node vertices.
  uint32_t start = 0, used = 0, capacity = 0;
  bool locked = false, dynamic = true, touched = false, byteAddressed = false;
  uint8_t* lock = nullptr;  // what the current lock exposes, from `start`
  int64_t lastUse = 0;
};

struct BatchState {
  int32_t primitiveType = -1;
  GR_Texture texture = kNoBatchTexture;
  uint32_t vertexSize = 0;
  uint32_t fvf = 0;
  uint32_t stride = 0;
  bool closed = true;
  uint32_t baseStage = 0;
  GR_VertexDecl declaration = 0;
  int method = GR_VB_METHOD_DEFAULT;
  bool manualClears = false;
  // System memory.
  std::vector<uint8_t> block;
  size_t capacity = kStartCapacity;
  int32_t vertices = 0;
  // Device buffers: every node, the ring among them, the open batch's node.
  std::list<VertexBufferNode> nodes;
  VertexBufferNode* ring = nullptr;
  VertexBufferNode* current = nullptr;
  uint32_t ringCapacity = kStartCapacity;
  int64_t ringWrapFrame = -1;  // the frame of the ring's last wrap
  uint32_t poolMinVertices = kPoolMinVertices;
  int64_t frame = kFirstFrame;
  int32_t created = 0;
  int64_t createdBytes = 0;
};

BatchState g_batch;

uint32_t FVFOf(uint32_t vertexSize) {
  switch (vertexSize) {
    case GR_VERTEX_COLOUR: return D3DFVF_XYZ | D3DFVF_DIFFUSE;
    case GR_VERTEX_TEXTURED: return D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    case GR_VERTEX_NORMAL_TEXTURED: return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    default: return vertexSize;
  }
}

void CloseBatch() {
  gr_batch_detail::quadRoom = GR_QuadRoom{};
  g_batch.primitiveType = -1;
  g_batch.closed = true;
  g_batch.texture = kNoBatchTexture;
  g_batch.vertexSize = 0;
  g_batch.vertices = 0;
  g_batch.declaration = 0;
}

bool Lists(uint32_t primitiveType) {
  return primitiveType == D3DPT_POINTLIST || primitiveType == D3DPT_LINELIST || primitiveType == D3DPT_TRIANGLELIST ||
         primitiveType == GR_PT_QUADLIST;
}

// ---------------------------------------------------------------------------
// Device buffers
// ---------------------------------------------------------------------------

uint32_t NodeBytes(const VertexBufferNode& n, uint32_t count) { return n.byteAddressed ? count : count * n.stride; }

void Unlock(GraphicsDevice* device, VertexBufferNode& n) {
  if (!n.locked) return;
  device->UnlockVertexBuffer(n.buffer, NodeBytes(n, n.used) - NodeBytes(n, n.start));
  n.locked = false;
  n.lock = nullptr;
}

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

// The ring's 2D textured batches go packed where the device draws them so:
// a third less to copy and for the driver to read (half, in one colour). The ring keeps the room
// the batch took (given back, it would end each following batch at the
// ring's end sooner).
bool DrawPackedRingBatch(GraphicsDevice* device, uint32_t primitives) {
  BatchState& b = g_batch;
  VertexBufferNode& n = *b.current;
  if (!n.byteAddressed || b.vertexSize != GR_VERTEX_TEXTURED || b.declaration != 0 || !n.locked ||
      !device->DrawsPacked2D())
    return false;
  const uint32_t count = (n.used - n.start) / GR_VERTEX_TEXTURED;
  GraphicsDevice::Packed2DForm form;
  // Plain sprites, tiles and glyphs drawn unturned at their size go as one
  // record a quad.
  int32_t wide = 0, high = 0;
  const bool rects = b.primitiveType == GR_PT_QUADLIST && b.texture != 0 &&
                     device->GetTextureSize(b.texture, &wide, &high) &&
                     GR_PackRects2D(n.lock, int32_t(count), wide, high, &form);
  if (!rects && !GR_PackTextured2D(n.lock, int32_t(count), &form)) return false;
  device->UnlockVertexBuffer(n.buffer, count * GR_PackedStride(form));
  n.locked = false;
  n.lock = nullptr;
  device->DrawPrimitivePacked2D(uint32_t(b.primitiveType), primitives, n.buffer, n.start, form);
  return true;
}

void DrawNodeBatch(GraphicsDevice* device, uint32_t primitives) {
  BatchState& b = g_batch;
  if (DrawPackedRingBatch(device, primitives)) return;
  VertexBufferNode& n = *b.current;
  Unlock(device, n);
  const uint32_t offset = n.byteAddressed ? n.start : n.start * n.stride;
  device->DrawPrimitive(uint32_t(b.primitiveType), primitives, n.buffer, offset, b.stride);
  if (b.manualClears && !n.byteAddressed) n.used = n.capacity;  // retired: the next batch takes another buffer
}

void DrawBatch(GraphicsDevice* device) {
  BatchState& b = g_batch;
  const int32_t count = b.current != nullptr
                            ? int32_t((b.current->used - b.current->start) / (b.current->byteAddressed ? b.stride : 1))
                            : b.vertices;
  int32_t primitives = GR_PrimitivesForVertices(static_cast<uint32_t>(b.primitiveType), count);
  device->SetTexture(b.baseStage, b.texture);
  if (primitives <= 0) {
    if (b.current != nullptr) Unlock(device, *b.current);
    return;
  }
  if (b.declaration != 0) device->SetVertexDeclaration(b.declaration);
  else device->SetFVF(b.fvf);
  // The built-in layouts start with x, y and z; the vertices are read while
  // their memory is still the batch's.
  const bool builtIn = b.vertexSize == GR_VERTEX_COLOUR || b.vertexSize == GR_VERTEX_TEXTURED ||
                       b.vertexSize == GR_VERTEX_NORMAL_TEXTURED;
  const uint8_t* vertices = !builtIn ? nullptr : b.current == nullptr ? b.block.data() : b.current->lock;
  GR_Coverage_NoteBatch(device->GetRenderTarget(), uint32_t(b.primitiveType), vertices, count, b.stride);
  if (b.current != nullptr) {
    DrawNodeBatch(device, uint32_t(primitives));
  } else {
    device->DrawPrimitiveUP(static_cast<uint32_t>(b.primitiveType), static_cast<uint32_t>(primitives), b.block.data(),
                            b.stride);
  }
  if (b.declaration != 0) device->SetVertexDeclaration(0);
}

// Room for count vertices of the recorded layout in the current method.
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

// ---------------------------------------------------------------------------
// The open batch's room
// ---------------------------------------------------------------------------

// How many more vertices the open batch takes right after what it holds: as
// many as its buffer has room for, and never more than one allocation may
// ask for in all (counted in the node's units: whole vertices lie between
// start and used).
int32_t SpareVertices() {
  const BatchState& b = g_batch;
  if (const VertexBufferNode* n = b.current) {
    const uint32_t unit = n->byteAddressed ? b.stride : 1;
    const uint32_t held = n->used - n->start, most = uint32_t(kMaxVertices) * unit;
    if (n->used > n->capacity || held > most) return 0;
    return int32_t(std::min(n->capacity - n->used, most - held) / unit);
  }
  if (b.stride == 0) return 0;
  const int64_t fit = std::min<int64_t>(kMaxVertices, int64_t(b.capacity / b.stride));
  return int32_t(std::max<int64_t>(fit - b.vertices, 0));
}

// Room for count more vertices in the open batch, or null.
void* Extend(int32_t count) {
  BatchState& b = g_batch;
  if (SpareVertices() < count) return nullptr;
  if (VertexBufferNode* n = b.current) {
    void* p = n->lock + NodeBytes(*n, n->used - n->start);
    n->used += n->byteAddressed ? uint32_t(count) * b.stride : uint32_t(count);
    return p;
  }
  void* p = b.block.data() + static_cast<size_t>(b.vertices) * b.stride;
  b.vertices += count;
  return p;
}

// Gives back the last count vertices of the open batch.
void GiveBack(int32_t count) {
  BatchState& b = g_batch;
  if (count <= 0 || b.primitiveType < 0) return;
  if (VertexBufferNode* n = b.current) {
    const uint32_t held = n->used - n->start;
    const uint32_t back = n->byteAddressed ? uint32_t(count) * b.stride : uint32_t(count);
    n->used -= back > held ? held : back;
    return;
  }
  b.vertices = count > b.vertices ? 0 : b.vertices - count;
}

// The quads' room still held goes back to the open batch.
void ReturnHeldRoom() {
  GR_QuadRoom& room = gr_batch_detail::quadRoom;
  if (room.end != room.next) GiveBack(int32_t(room.end - room.next));
  room = GR_QuadRoom{};
}

}  // namespace

GR_VertexTextured* gr_batch_detail::AllocQuadAndHoldRoom(GR_Texture texture) {
  auto* quad = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, 4));
  if (quad == nullptr) return nullptr;
  const int32_t more = std::min(SpareVertices(), kHeldQuads * 4) / 4 * 4;
  if (more > 0 && Extend(more) != nullptr)
    quadRoom = GR_QuadRoom{quad + 4, quad + 4 + more, texture, &GR_RenderStates()};
  return quad;
}

int32_t GR_Batch_MaxVertices() { return kMaxVertices; }
int32_t GR_Batch_MaxBytes() { return kMaxBytes; }
void GR_Batch_SetBaseTextureStage(uint32_t stage) { g_batch.baseStage = stage; }
uint32_t GR_Batch_BaseTextureStage() { return g_batch.baseStage; }

void* GR_Batch_Alloc(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count) {
  ReturnHeldRoom();
  if (count < 0 || count > kMaxVertices) return nullptr;
  BatchState& b = g_batch;
  if (static_cast<int32_t>(primitiveType) == b.primitiveType && texture == b.texture && vertexSize == b.vertexSize &&
      !GR_RenderStates().AnyDirty() && !b.closed) {
    if (void* p = Extend(count)) return p;
  }
  GR_Batch_Flush();
  b.primitiveType = static_cast<int32_t>(primitiveType);
  b.texture = texture;
  b.vertexSize = vertexSize;
  b.declaration = 0;
  if (vertexSize >= GR_VERTEX_FORMAT_ID) {
    GR_BatchLayout layout;
    if (!VertexFormat_Layout(vertexSize, &layout) || layout.stride == 0) {
      CloseBatch();
      return nullptr;
    }
    b.fvf = 0;
    b.stride = layout.stride;
    b.declaration = layout.declaration;
  } else {
    b.fvf = FVFOf(vertexSize);
    b.stride = GR_FVFStride(b.fvf);
  }
  void* room = Acquire(GR_D3D_Device(), count);
  if (room == nullptr) {
    CloseBatch();
    return nullptr;
  }
  b.closed = !Lists(primitiveType);
  return room;
}

void GR_Batch_DrawStatic(uint32_t primitiveType, int32_t vertices, GR_Texture texture, GR_VertexBuffer buffer,
                         const GR_BatchLayout& layout) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  const int32_t primitives = GR_PrimitivesForVertices(primitiveType, vertices);
  device->SetTexture(g_batch.baseStage, texture);
  if (primitives <= 0) return;
  if (layout.declaration != 0) device->SetVertexDeclaration(layout.declaration);
  else device->SetFVF(layout.fvf);
  GR_Coverage_NoteBatch(device->GetRenderTarget(), primitiveType, nullptr, vertices,
                        layout.stride);  // on the device: unseen
  device->DrawPrimitive(primitiveType, uint32_t(primitives), buffer, 0, layout.stride);
  if (layout.declaration != 0) device->SetVertexDeclaration(0);
}

void GR_Batch_Unreserve(int32_t count) {
  ReturnHeldRoom();
  GiveBack(count);
}

void GR_Batch_Flush() {
  ReturnHeldRoom();
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  if (g_batch.primitiveType >= 0) DrawBatch(device);
  g_batch.current = nullptr;
  CloseBatch();
  GR_RenderStates().Flush();
}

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

void GR_SetTextureBlending(bool on) {
  GR_Batch_Flush();
  GR_D3D_SetStageBlending(on);
}
