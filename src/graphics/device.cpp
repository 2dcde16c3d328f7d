// Back-end selection and the vertex arithmetic every back end shares.
#include "graphics/device.h"
#include "graphics/graphics_setup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "device_backends.h"
#include "platform/env.h"

namespace {

constexpr GR_DeviceBackend kBackends[] = {
    {"opengl", GR_CreateOpenGLDevice},
    {"recording", GR_CreateRecordingDevice},
};

GraphicsDevice* g_device = nullptr;

}  // namespace

uint32_t GR_VerticesForPrimitives(uint32_t type, uint32_t primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    case GR_PT_QUADLIST: return primitives * 4;
    default: return 0;
  }
}

bool GR_RectInside(const GR_DeviceRect& r, int32_t width, int32_t height) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

bool GraphicsDevice::WriteTexture(GR_Texture texture, const uint32_t* pixels) {
  int32_t width = 0, height = 0;
  GR_LockedRect rect;
  if (!GetTextureSize(texture, &width, &height) || !LockRect(texture, &rect)) return false;
  for (int32_t row = 0; row < height; ++row)
    std::memcpy(rect.bits + size_t(row) * rect.pitch, pixels + size_t(row) * width, size_t(width) * 4);
  UnlockRect(texture);
  return true;
}

bool GraphicsDevice::WriteTextureRect(GR_Texture texture, const GR_DeviceRect& r, const uint32_t* pixels,
                                      int32_t pitch) {
  int32_t width = 0, height = 0;
  GR_LockedRect rect;
  if (!GetTextureSize(texture, &width, &height) || !GR_RectInside(r, width, height) || !LockRect(texture, &rect))
    return false;
  for (int32_t row = r.top; row < r.bottom; ++row)
    std::memcpy(rect.bits + size_t(row) * rect.pitch + size_t(r.left) * 4, pixels + size_t(row - r.top) * pitch,
                size_t(r.right - r.left) * 4);
  UnlockRect(texture);
  return true;
}

int32_t GR_PrimitivesForVertices(uint32_t type, int32_t vertices) {
  int32_t n = 0;
  switch (type) {
    case D3DPT_POINTLIST: n = vertices; break;
    case D3DPT_LINELIST: n = vertices / 2; break;
    case D3DPT_LINESTRIP: n = vertices - 1; break;
    case D3DPT_TRIANGLELIST: n = vertices / 3; break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: n = vertices - 2; break;
    case GR_PT_QUADLIST: n = vertices / 4; break;
    default: n = 0;
  }
  return n > 0 ? n : 0;
}

uint32_t GR_FVFStride(uint32_t fvf) {
  uint32_t stride = 0;
  if (fvf & D3DFVF_XYZ) stride += 12;
  if (fvf & D3DFVF_XYZRHW) stride += 16;
  if ((fvf & 0x4000) && (fvf & D3DFVF_XYZ)) stride += 4;  // position with w
  if (fvf & D3DFVF_NORMAL) stride += 12;
  if (fvf & D3DFVF_DIFFUSE) stride += 4;
  if (fvf & D3DFVF_TEX1) stride += 8;
  return stride;
}

GR_DeviceDef GR_DefaultDeviceDef() {
  GR_DeviceDef def;
  def.backend = nullptr;
  def.width = 640;
  def.height = 480;
  def.visible = false;
  def.window = nullptr;
  def.title = "Vesk";
  def.mappedVertexStores = true;
  return def;
}

std::span<const GR_DeviceBackend> GR_DeviceBackends() { return kBackends; }

std::unique_ptr<GraphicsDevice> GR_CreateDevice(const GR_DeviceDef& def) {
  const std::string chosen = def.backend != nullptr ? def.backend
                                                    : Platform_GetEnv("VESK_GRAPHICS_DEVICE").value_or("");
  const char* name = !chosen.empty() ? chosen.c_str() : "opengl";
  for (const GR_DeviceBackend& backend : kBackends)
    if (std::strcmp(backend.name, name) == 0) return backend.create(def);
  return nullptr;
}

GraphicsDevice* GR_D3D_Device() { return g_device; }
void GR_D3D_SetDevice(GraphicsDevice* device) { g_device = device; }

int GR_D3D_FogCaps() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return 0;
  uint32_t caps = device->RasterCaps();
  if (caps & D3DPRASTERCAPS_FOGTABLE) return 1;
  if (caps & D3DPRASTERCAPS_FOGVERTEX) return 2;
  return 0;
}

uint32_t GR_VertexElementSize(uint8_t type) {
  switch (type) {
    case GR_VERTEX_FLOAT1: return 4;
    case GR_VERTEX_FLOAT2: return 8;
    case GR_VERTEX_FLOAT3: return 12;
    case GR_VERTEX_FLOAT4: return 16;
    case GR_VERTEX_COLOUR_ARGB:
    case GR_VERTEX_UBYTE4: return 4;
    default: return 0;
  }
}

bool GR_IsIntelAdapter(std::string_view description) {
  std::string lower(description);
  for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("intel") != std::string::npos;
}
