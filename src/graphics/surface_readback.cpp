// Pixels between the device and memory: the current target or a texture read
// into a pixel block, a block written into a texture, and the copy of a
// rectangle between render targets. Blocks hold 32-bit pixels, bytes blue,
// green, red, alpha, rows top first.
#include <algorithm>
#include <cstring>

#include "content_scissor.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

std::unique_ptr<uint32_t[]> ZeroBlock(int32_t w, int32_t h) {
  return std::unique_ptr<uint32_t[]>(new uint32_t[size_t(w) * size_t(h)]());
}

}  // namespace

std::unique_ptr<uint32_t[]> GR_Screen_ReadPixels(int32_t extentWidth, int32_t extentHeight, int32_t x, int32_t y,
                                                 int32_t* w, int32_t* h) {
  GR_Batch_Flush();
  x = std::max(x, 0);
  y = std::max(y, 0);
  *w = std::min(*w, extentWidth - x);
  *h = std::min(*h, extentHeight - y);
  GraphicsDevice* device = GR_D3D_Device();
  if (*w <= 0 || *h <= 0 || device == nullptr) return nullptr;
  const GR_Texture source = device->GetRenderTarget();
  int32_t sourceWidth = 0, sourceHeight = 0;
  if (source == device->GetBackBuffer()) device->GetBackBufferSize(&sourceWidth, &sourceHeight);
  else if (!device->GetTextureSize(source, &sourceWidth, &sourceHeight)) return nullptr;
  *w = std::min(*w, sourceWidth - x);
  *h = std::min(*h, sourceHeight - y);
  if (*w <= 0 || *h <= 0) return nullptr;
  auto block = ZeroBlock(*w, *h);
  if (!device->ReadTargetPixels(source, x, y, *w, *h, block.get())) return nullptr;
  return block;
}

std::unique_ptr<uint32_t[]> GR_Texture_ReadPixels(TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
  GR_Batch_Flush();
  GraphicsDevice* device = GR_D3D_Device();
  y = std::max(y, 0);
  if (texture == nullptr || w <= 0 || h <= 0 || device == nullptr) return nullptr;
  x = std::max(x, 0);
  const int32_t n = std::min(w, texture->width - x), m = std::min(h, texture->height - y);
  if (n <= 0 || m <= 0) return nullptr;
  auto block = ZeroBlock(w, h);
  if (texture->renderTarget) {
    // What was drawn lives on the device: read the part inside, then spread
    // its rows at the block's stride.
    auto inside = ZeroBlock(n, m);
    if (!device->ReadTargetPixels(texture->device, x, y, n, m, inside.get())) return nullptr;
    for (int32_t row = 0; row < m; ++row)
      std::memcpy(block.get() + size_t(row) * w, inside.get() + size_t(row) * n, size_t(n) * 4);
  } else {
    if (!GR_Texture_EnsureMemory(texture, false)) return nullptr;
    for (int32_t row = 0; row < m; ++row)
      std::memcpy(block.get() + size_t(row) * w, &texture->memory[size_t(y + row) * texture->width + x], size_t(n) * 4);
  }
  return block;
}

std::vector<uint32_t> GR_Texture_ReadBack(int32_t id, int32_t* width, int32_t* height) {
  *width = *height = 0;
  GraphicsDevice* device = GR_D3D_Device();
  TextureD3D* texture = GR_Texture_GetD3D(id);
  if (device == nullptr || texture == nullptr) return {};
  GR_Batch_Flush();
  const GR_Texture handle = GR_Texture_DeviceHandle(texture);
  int32_t w = 0, h = 0;
  if (handle == 0 || !device->GetTextureSize(handle, &w, &h) || w < 1 || h < 1) return {};
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  if (!device->ReadTexture(handle, pixels.data())) return {};
  *width = w;
  *height = h;
  return pixels;
}

void GR_Texture_WritePixels(const uint32_t* pixels, TextureD3D* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
  GR_Batch_Flush();
  GraphicsDevice* device = GR_D3D_Device();
  if (pixels == nullptr || texture == nullptr || device == nullptr || w <= 0 || h <= 0) return;
  y = std::max(y, 0);
  x = std::max(x, 0);
  const int32_t n = std::min(w, texture->width - x), m = std::min(h, texture->height - y);
  if (n <= 0 || m <= 0) return;
  if (texture->renderTarget) {
    GR_LockedRect rect;
    if (!device->LockRect(texture->device, &rect)) return;
    for (int32_t row = 0; row < m; ++row)
      std::memcpy(rect.bits + size_t(y + row) * rect.pitch + size_t(x) * 4, pixels + size_t(row) * w, size_t(n) * 4);
    device->UnlockRect(texture->device);
    GR_Coverage_CoverAll(texture->device);
  } else {
    if (!GR_Texture_EnsureMemory(texture, true)) return;
    for (int32_t row = 0; row < m; ++row)
      std::memcpy(&texture->memory[size_t(y + row) * texture->width + x], pixels + size_t(row) * w, size_t(n) * 4);
    GR_Texture_UploadRegion(texture, x, y, n, m);
  }
  texture->flags |= GR_TEXTURE_NEEDS_RESOLVE;
}

void GR_Texture_CopyRegion(TextureD3D* destination, int32_t dx, int32_t dy, TextureD3D* source, int32_t sx, int32_t sy,
                           int32_t w, int32_t h) {
  GraphicsDevice* device = GR_D3D_Device();
  if (destination == nullptr || source == nullptr || device == nullptr) return;
  GR_Batch_Flush();
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  w = std::min({w, destination->width - dx, source->width - sx});
  h = std::min({h, destination->height - dy, source->height - sy});
  if (w <= 0 || h <= 0) return;
  if (device->StretchRect(GR_Texture_DeviceHandle(source), GR_DeviceRect{sx, sy, sx + w, sy + h},
                          GR_Texture_DeviceHandle(destination), GR_DeviceRect{dx, dy, dx + w, dy + h},
                          D3DTEXF_LINEAR)) {
    destination->flags |= GR_TEXTURE_NEEDS_RESOLVE;
    GR_Coverage_CoverAll(destination->device);
    GR_PageContent_Forget(destination);
  }
}
