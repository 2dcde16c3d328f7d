// The vertex format and vertex buffer tables, submission through the batcher
// and freezing into device vertex data.
#include "vertex_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

struct VertexTables {
  std::unordered_map<int32_t, std::unique_ptr<CVertexFormat>> formats;
  CVertexFormat* lastFound = nullptr;  // one-entry lookup cache
  std::vector<std::unique_ptr<CVertexBuffer>> buffers;
};
VertexTables g_vertex;

// The device texture of a texture argument: -1 none, a slot id its texture,
// a page-entry handle its page's; false for anything else.
bool TextureOf(int64_t handle, GR_Texture* out) {
  *out = 0;
  if (handle == -1) return true;
  const GR_TextureRef ref = GR_TextureHandle_Resolve(handle);
  if (ref.kind == GR_TextureRef::None) return false;
  *out = GR_Texture_DeviceHandle(GR_Texture_GetD3D(ref.id));
  return true;
}

}  // namespace

bool VertexFormat_Layout(uint32_t formatId, GR_BatchLayout* out) {
  const CVertexFormat* format = VertexFormat_Find(int32_t(formatId));
  if (format == nullptr) return false;
  *out = GR_BatchLayout{format->stride, format->declaration};
  return true;
}

CVertexFormat* VertexFormat_Find(int32_t id) {
  if (g_vertex.lastFound != nullptr && g_vertex.lastFound->id == id) return g_vertex.lastFound;
  auto it = g_vertex.formats.find(id);
  if (it == g_vertex.formats.end()) return nullptr;
  g_vertex.lastFound = it->second.get();
  return g_vertex.lastFound;
}

// Internal to the format builtins: takes a finished format into the table.
CVertexFormat* VertexFormat_Insert(std::unique_ptr<CVertexFormat> format) {
  CVertexFormat* raw = format.get();
  g_vertex.formats[raw->id] = std::move(format);
  return raw;
}

bool VertexFormat_Delete(int32_t id) {
  auto it = g_vertex.formats.find(id);
  if (it == g_vertex.formats.end()) return false;
  GR_Batch_Flush();
  if (GraphicsDevice* device = GR_D3D_Device(); device != nullptr && it->second->declaration != 0)
    device->ReleaseVertexDeclaration(it->second->declaration);
  if (g_vertex.lastFound == it->second.get()) g_vertex.lastFound = nullptr;
  g_vertex.formats.erase(it);
  return true;
}

void VertexFormat_FreeAll() {
  GR_Batch_Flush();
  GraphicsDevice* device = GR_D3D_Device();
  for (auto& [id, format] : g_vertex.formats)
    if (device != nullptr && format->declaration != 0) device->ReleaseVertexDeclaration(format->declaration);
  g_vertex.formats.clear();
  g_vertex.lastFound = nullptr;
}

CVertexBuffer* VertexBuffer_Get(int32_t index) {
  if (index < 0 || size_t(index) >= g_vertex.buffers.size()) return nullptr;
  return g_vertex.buffers[size_t(index)].get();
}

int32_t VertexBuffer_TableSize() { return int32_t(g_vertex.buffers.size()); }

int32_t VertexBuffer_Create(int32_t capacity) {
  auto buffer = std::make_unique<CVertexBuffer>();
  buffer->capacity = std::max(capacity, 256);
  buffer->data.assign(size_t(buffer->capacity), 0);
  auto& table = g_vertex.buffers;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) {
      table[i] = std::move(buffer);
      return int32_t(i);
    }
  }
  // Full: the table doubles (32 slots at first) and the first new slot is taken.
  const size_t first = table.size();
  table.resize(first == 0 ? 32 : first * 2);
  table[first] = std::move(buffer);
  return int32_t(first);
}

void VertexBuffer_Delete(int32_t index) {
  CVertexBuffer* buffer = VertexBuffer_Get(index);
  if (buffer == nullptr) return;
  if (GraphicsDevice* device = GR_D3D_Device(); device != nullptr && buffer->deviceBuffer != 0) {
    GR_Batch_Flush();
    device->ReleaseVertexBuffer(buffer->deviceBuffer);
  }
  g_vertex.buffers[size_t(index)].reset();
}

void VertexBuffer_ReleaseDeviceBuffers() {
  GraphicsDevice* device = GR_D3D_Device();
  for (auto& buffer : g_vertex.buffers) {
    if (buffer == nullptr || buffer->deviceBuffer == 0) continue;
    if (device != nullptr) device->ReleaseVertexBuffer(buffer->deviceBuffer);
    buffer->deviceBuffer = 0;
  }
}

void VertexBuffers_Start() {
  // Records made for another device are dropped without touching it.
  g_vertex = VertexTables{};
  VertexFormat_StartNumbering();
}

void VertexBuffer_Submit(CVertexBuffer& buffer, uint32_t type, int64_t texture) {
  GR_Texture deviceTexture = 0;
  const CVertexFormat* format = VertexFormat_Find(buffer.contentsFormat);
  // A texture argument that names no texture draws nothing.
  if (format == nullptr || format->stride == 0 || !TextureOf(texture, &deviceTexture)) return;
  if (buffer.frozen) {
    GR_Batch_DrawStatic(type, buffer.vertexCount, deviceTexture, buffer.deviceBuffer,
                        GR_BatchLayout{format->stride, format->declaration});
    return;
  }
  const int64_t stride = format->stride;
  const int64_t bytes = std::min<int64_t>(buffer.bytesWritten, int64_t(buffer.vertexCount) * stride);
  if (int64_t(buffer.vertexCount) * stride < GR_Batch_MaxBytes() && buffer.vertexCount < GR_Batch_MaxVertices()) {
    void* room = GR_Batch_Alloc(type, deviceTexture, uint32_t(format->id), buffer.vertexCount);
    if (room != nullptr && bytes > 0) std::memcpy(room, buffer.data.data(), size_t(bytes));
    return;
  }
  // Too large for one batch: lists are sent in chunks of whole primitives;
  // strips and fans are not drawn.
  const int32_t unit = type == D3DPT_POINTLIST ? 1 : type == D3DPT_LINELIST ? 2 : type == D3DPT_TRIANGLELIST ? 3 : 0;
  if (unit == 0) return;
  const int32_t most = int32_t(std::min<int64_t>(GR_Batch_MaxBytes() / stride, GR_Batch_MaxVertices()));
  const int32_t chunk = unit * (most / unit);
  if (chunk <= 0) return;
  for (int32_t first = 0; first < buffer.vertexCount; first += chunk) {
    const int32_t count = std::min(chunk, buffer.vertexCount - first);
    void* room = GR_Batch_Alloc(type, deviceTexture, uint32_t(format->id), count);
    if (room == nullptr) return;
    std::memcpy(room, buffer.data.data() + int64_t(first) * stride, size_t(int64_t(count) * stride));
  }
}

bool VertexBuffer_Freeze(CVertexBuffer& buffer) {
  GraphicsDevice* device = GR_D3D_Device();
  const CVertexFormat* format = VertexFormat_Find(buffer.contentsFormat);
  if (device == nullptr || format == nullptr || buffer.frozen) return false;
  const int64_t bytes = std::min<int64_t>(buffer.bytesWritten, int64_t(buffer.vertexCount) * format->stride);
  buffer.deviceBuffer = device->CreateVertexBuffer(buffer.data.data(), uint32_t(std::max<int64_t>(bytes, 0)));
  if (buffer.deviceBuffer == 0) {
    DebugConsole()->Output("vertex_freeze: the device made no vertex buffer\n");
    return false;
  }
  buffer.frozen = true;
  buffer.data.clear();
  buffer.data.shrink_to_fit();
  return true;
}
