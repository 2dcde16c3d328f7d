// The batcher keeps the open batch in one of three places, by the vertex
// buffer method: a ring buffer on the device shared by every layout (0), a
// pool of device buffers of one layout each (1), or a system-memory block
// drawn with DrawPrimitiveUP (2). With a device buffer the vertices are
// written straight into its locked memory. A ring batch of plain sprites may
// hold their rectangle records instead, as the device draws them.
#include "graphics/pipeline/batcher.h"

#include <algorithm>
#include <bit>

#include "batch_state.h"
#include "coverage.h"
#include "packed_vertices.h"
#include "vertex_buffer.h"

namespace {

using namespace gr_batch;

constexpr int32_t kMaxVertices = 65536;
constexpr int32_t kMaxBytes = 2359296;
// Quads the batcher holds room for behind a GR_Batch_AllocQuad.
constexpr int32_t kHeldQuads = 256;

int64_t g_recordBatches = 0;

void RectsToQuads();

uint32_t FVFOf(uint32_t vertexSize) {
  switch (vertexSize) {
    case GR_VERTEX_COLOUR: return D3DFVF_XYZ | D3DFVF_DIFFUSE;
    case GR_VERTEX_TEXTURED: return D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    case GR_VERTEX_NORMAL_TEXTURED: return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    default: return vertexSize;
  }
}

}  // namespace

void gr_batch::CloseBatch() {
  gr_batch_detail::quadRoom = GR_QuadRoom{};
  gr_batch_detail::rectRoom = GR_RectRoom{};
  g_batch.rects = false;
  g_batch.primitiveType = -1;
  g_batch.closed = true;
  g_batch.texture = kNoBatchTexture;
  g_batch.vertexSize = 0;
  g_batch.vertices = 0;
  g_batch.declaration = 0;
}

namespace {

bool Lists(uint32_t primitiveType) {
  return primitiveType == D3DPT_POINTLIST || primitiveType == D3DPT_LINELIST || primitiveType == D3DPT_TRIANGLELIST ||
         primitiveType == GR_PT_QUADLIST;
}

// The ring's 2D textured batches go packed where the device draws them so:
// a third less to copy and for the driver to read (half, in one colour). The
// ring keeps the room the batch took (given back, it would end each
// following batch at the ring's end sooner).
bool DrawPackedRingBatch(GraphicsDevice* device, uint32_t primitives) {
  BatchState& b = g_batch;
  VertexBufferNode& n = *b.current;
  if (!n.byteAddressed || b.vertexSize != GR_VERTEX_TEXTURED || b.declaration != 0 || !n.locked ||
      !device->DrawsPacked2D())
    return false;
  const uint32_t count = (n.used - n.start) / GR_VERTEX_TEXTURED;
  GraphicsDevice::Packed2DForm form;
  // Plain sprites, tiles and glyphs drawn unturned at their size go as one
  // record a quad; records written so are summed up as they stand.
  int32_t wide = 0, high = 0;
  const bool sized = b.primitiveType == GR_PT_QUADLIST && b.texture != 0 &&
                     device->GetTextureSize(b.texture, &wide, &high);
  if (b.rects) {
    if (!sized || !GR_SummariseRects2D(n.lock, int32_t(count / 4), wide, high, b.rectZ, b.rectColour, &form))
      return false;
  } else if (!(sized && GR_PackRects2D(n.lock, int32_t(count), wide, high, &form)) &&
             !GR_PackTextured2D(n.lock, int32_t(count), &form)) {
    return false;
  }
  device->UnlockVertexBuffer(n.buffer, (form.rects ? count / 4 : count) * GR_PackedStride(form));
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
  // Records are drawn as they stand where nothing marks the target's
  // coverage from them.
  if (b.rects) {
    if (!GR_Coverage_Keeps(device->GetRenderTarget()) && DrawPackedRingBatch(device, uint32_t(primitives))) {
      ++g_recordBatches;
      return;
    }
    RectsToQuads();
  }
  GR_Coverage_NoteBatch(device->GetRenderTarget(), uint32_t(b.primitiveType), vertices, count, b.stride);
  if (b.current != nullptr) {
    DrawNodeBatch(device, uint32_t(primitives));
  } else {
    device->DrawPrimitiveUP(static_cast<uint32_t>(b.primitiveType), static_cast<uint32_t>(primitives), b.block.data(),
                            b.stride);
  }
  if (b.declaration != 0) device->SetVertexDeclaration(0);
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

}  // namespace

void gr_batch::ReturnHeldRoom() {
  GR_QuadRoom& room = gr_batch_detail::quadRoom;
  if (room.end != room.next) GiveBack(int32_t(room.end - room.next));
  room = GR_QuadRoom{};
  GR_RectRoom& rects = gr_batch_detail::rectRoom;
  if (rects.end != rects.next) GiveBack(int32_t(rects.end - rects.next) * 4);
  rects = GR_RectRoom{};
}

namespace {

// The records of the open batch, counted by the quads' room they took.
int32_t RecordCount() {
  const VertexBufferNode& n = *g_batch.current;
  return int32_t((n.used - n.start) / (4 * GR_VERTEX_TEXTURED));
}

// The open batch's records become the quads they stand for: it goes on as
// a batch of quads.
void RectsToQuads() {
  BatchState& b = g_batch;
  if (!b.rects) return;
  ReturnHeldRoom();
  GR_UnpackRects2D(b.current->lock, RecordCount(), b.rectColour, b.rectZ);
  b.rects = false;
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
int64_t GR_Batch_RecordBatchesDrawn() { return g_recordBatches; }
int32_t GR_Batch_MaxBytes() { return kMaxBytes; }
void GR_Batch_SetBaseTextureStage(uint32_t stage) { g_batch.baseStage = stage; }
uint32_t GR_Batch_BaseTextureStage() { return g_batch.baseStage; }

namespace {

// Whether an allocation of this kind may go on in the open batch.
bool Continues(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize) {
  const BatchState& b = g_batch;
  return static_cast<int32_t>(primitiveType) == b.primitiveType && texture == b.texture && vertexSize == b.vertexSize &&
         !GR_RenderStates().AnyDirty() && !b.closed;
}

// Draws the open batch and opens one of this kind with room for count
// vertices, or null.
void* OpenBatch(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count) {
  BatchState& b = g_batch;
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

}  // namespace

void* GR_Batch_Alloc(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count) {
  ReturnHeldRoom();
  if (count < 0 || count > kMaxVertices) return nullptr;
  if (Continues(primitiveType, texture, vertexSize)) {
    RectsToQuads();  // what follows is written as vertices
    if (void* p = Extend(count)) return p;
  }
  return OpenBatch(primitiveType, texture, vertexSize, count);
}

// A batch of records starts as a batch of quads whose first quad's room
// holds the first record; each record takes its quad's room, so that the
// records can become those quads in place.
GR_RectRecord* gr_batch_detail::AllocRectAndHoldRoom(GR_Texture texture, float z, uint32_t colour) {
  // A run of quads of the texture goes on as quads.
  const GR_QuadRoom& quads = quadRoom;
  if (quads.next != quads.end && quads.texture == texture && !quads.states->AnyDirty()) return nullptr;
  ReturnHeldRoom();
  BatchState& b = g_batch;
  GraphicsDevice* device = GR_D3D_Device();
  if (b.method != GR_VB_METHOD_RING || texture == 0 || device == nullptr || !device->DrawsPacked2D()) return nullptr;
  const bool continues = Continues(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED);
  if (continues &&
      !(b.rects && std::bit_cast<uint32_t>(b.rectZ) == std::bit_cast<uint32_t>(z) && b.rectColour == colour)) {
    RectsToQuads();
    return nullptr;
  }
  if (!continues || Extend(4) == nullptr) {
    if (OpenBatch(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, 4) == nullptr) return nullptr;
    b.rects = true;
    b.rectZ = z;
    b.rectColour = colour;
  }
  GR_RectRecord* record = reinterpret_cast<GR_RectRecord*>(b.current->lock) + (RecordCount() - 1);
  const int32_t more = std::min(SpareVertices(), kHeldQuads * 4) / 4;
  if (more > 0 && Extend(more * 4) != nullptr)
    rectRoom = GR_RectRoom{record + 1, record + 1 + more, texture, z, colour, &GR_RenderStates()};
  return record;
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
  RectsToQuads();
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

void GR_SetTextureBlending(bool on) {
  GR_Batch_Flush();
  GR_D3D_SetStageBlending(on);
}
