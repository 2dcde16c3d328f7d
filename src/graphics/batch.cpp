// The batcher keeps each batch in one system-memory block and draws it with
// DrawPrimitiveUP; the device back end streams it to the GPU.
#include "graphics/batch.h"

#include <cstdlib>
#include <vector>

#include "graphics/frame.h"
#include "graphics/render_state.h"

namespace {

constexpr GR_Texture kNoBatchTexture = 0xFFFFFFFFu;  // equals no texture and no null
constexpr int32_t kMaxVertices = 65536;
constexpr int32_t kMaxBytes = 2359296;
constexpr size_t kStartCapacity = 294912;

struct BatchState {
  int32_t primitiveType = -1;
  GR_Texture texture = kNoBatchTexture;
  uint32_t vertexSize = 0;
  uint32_t fvf = 0;
  uint32_t stride = 0;
  bool closed = true;
  std::vector<uint8_t> block;
  size_t capacity = kStartCapacity;
  int32_t vertices = 0;
  uint32_t baseStage = 0;
  GR_VertexDecl declaration = 0;
  bool (*resolveLayout)(uint32_t, GR_BatchLayout*) = nullptr;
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
  g_batch.primitiveType = -1;
  g_batch.closed = true;
  g_batch.texture = kNoBatchTexture;
  g_batch.vertexSize = 0;
  g_batch.vertices = 0;
  g_batch.declaration = 0;
}

void DrawBatch(GraphicsDevice* device) {
  int32_t primitives = GR_PrimitivesForVertices(static_cast<uint32_t>(g_batch.primitiveType), g_batch.vertices);
  device->SetTexture(g_batch.baseStage, g_batch.texture);
  if (primitives <= 0) return;
  if (g_batch.declaration != 0) device->SetVertexDeclaration(g_batch.declaration);
  else device->SetFVF(g_batch.fvf);
  device->DrawPrimitiveUP(static_cast<uint32_t>(g_batch.primitiveType), static_cast<uint32_t>(primitives),
                          g_batch.block.data(), g_batch.stride);
  if (g_batch.declaration != 0) device->SetVertexDeclaration(0);
}

}  // namespace

int32_t GR_Batch_MaxVertices() { return kMaxVertices; }
int32_t GR_Batch_MaxBytes() { return kMaxBytes; }
void GR_Batch_SetBaseTextureStage(uint32_t stage) { g_batch.baseStage = stage; }
uint32_t GR_Batch_BaseTextureStage() { return g_batch.baseStage; }

void* GR_Batch_Alloc(uint32_t primitiveType, GR_Texture texture, uint32_t vertexSize, int32_t count) {
  if (count < 0 || count > kMaxVertices) return nullptr;
  BatchState& b = g_batch;
  if (static_cast<int32_t>(primitiveType) == b.primitiveType && texture == b.texture && vertexSize == b.vertexSize &&
      !GR_RenderStates().AnyDirty() && !b.closed && b.vertices + count <= kMaxVertices &&
      b.capacity >= static_cast<size_t>(b.vertices + count) * b.stride) {
    void* p = b.block.data() + static_cast<size_t>(b.vertices) * b.stride;
    b.vertices += count;
    return p;
  }
  GR_Batch_Flush();
  b.primitiveType = static_cast<int32_t>(primitiveType);
  b.texture = texture;
  b.vertexSize = vertexSize;
  b.declaration = 0;
  if (vertexSize >= GR_VERTEX_FORMAT_ID) {
    GR_BatchLayout layout;
    if (b.resolveLayout == nullptr || !b.resolveLayout(vertexSize, &layout) || layout.stride == 0) {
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
  size_t bytes = static_cast<size_t>(count) * b.stride;
  if (b.capacity < bytes || b.block.empty()) {
    while (b.capacity < bytes) b.capacity *= 2;
    b.block.assign(b.capacity, 0);
  }
  b.closed = !(primitiveType == D3DPT_POINTLIST || primitiveType == D3DPT_LINELIST ||
               primitiveType == D3DPT_TRIANGLELIST);
  b.vertices = count;
  return b.block.data();
}

void GR_Batch_SetLayoutResolver(bool (*resolve)(uint32_t, GR_BatchLayout*)) { g_batch.resolveLayout = resolve; }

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
  device->DrawPrimitive(primitiveType, uint32_t(primitives), buffer, layout.stride);
  if (layout.declaration != 0) device->SetVertexDeclaration(0);
}

void GR_Batch_Unreserve(int32_t count) {
  if (count <= 0 || g_batch.primitiveType < 0) return;
  g_batch.vertices = count > g_batch.vertices ? 0 : g_batch.vertices - count;
}

void GR_Batch_Flush() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  if (g_batch.primitiveType >= 0) DrawBatch(device);
  CloseBatch();
  GR_RenderStates().Flush();
}

void GR_VertexPool_EndFrame() { CloseBatch(); }

void GR_VertexPool_FreeAll() {
  CloseBatch();
  g_batch.block.clear();
  g_batch.block.shrink_to_fit();
  g_batch.capacity = kStartCapacity;
}

void GR_D3D_Clear(uint32_t colour, float, uint32_t flags) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || flags == 0 || !GR_D3D_InScene()) return;
  GR_Batch_Flush();
  uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
  uint32_t d3dFlags = ((flags & 1) ? uint32_t{D3DCLEAR_TARGET} : 0u) | ((flags & 2) ? uint32_t{D3DCLEAR_ZBUFFER} : 0u) |
                      ((flags & 4) ? uint32_t{D3DCLEAR_STENCIL} : 0u);
  device->Clear(d3dFlags, argb, 1.0f, 0);
}

int GR_D3D_FogCaps() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return 0;
  uint32_t caps = device->RasterCaps();
  if (caps & D3DPRASTERCAPS_FOGTABLE) return 1;
  if (caps & D3DPRASTERCAPS_FOGVERTEX) return 2;
  return 0;
}
