// What the drawing side gives the buffers below it: a surface's pixels read
// into a buffer and written back from one (buffer_get_surface,
// buffer_set_surface), through the device's read-back of its texture.
#include <cstring>
#include <memory>
#include <vector>

#include "data/buffer.h"
#include "graphics/surface.h"
#include "graphics/texture.h"

namespace {

TextureD3D* SurfaceTexture(int32_t surface) { return GR_Texture_GetD3D(GR_Surface_GetTexture(surface)); }

bool SurfaceSize(int32_t surface, int32_t* w, int32_t* h) {
  *w = GR_Surface_GetWidth(surface);
  *h = GR_Surface_GetHeight(surface);
  return SurfaceTexture(surface) != nullptr;
}

bool ReadSurfacePixels(int32_t surface, uint8_t* pixels) {
  const int32_t w = GR_Surface_GetWidth(surface), h = GR_Surface_GetHeight(surface);
  std::unique_ptr<uint32_t[]> block = GR_Texture_ReadPixels(SurfaceTexture(surface), 0, 0, w, h);
  if (block == nullptr) return false;
  std::memcpy(pixels, block.get(), size_t(w) * size_t(h) * 4);
  return true;
}

bool WriteSurfacePixels(int32_t surface, const uint8_t* pixels) {
  const int32_t w = GR_Surface_GetWidth(surface), h = GR_Surface_GetHeight(surface);
  std::vector<uint32_t> block(size_t(w) * size_t(h));
  std::memcpy(block.data(), pixels, block.size() * 4);
  GR_Texture_WritePixels(block.data(), SurfaceTexture(surface), 0, 0, w, h);
  return true;
}

}  // namespace

void GR_BindBufferSurfaces() {
  BufferSurfaceHooks& buffers = Buffer_SurfaceHooks();
  buffers.exists = GR_Surface_Exists;
  buffers.size = SurfaceSize;
  buffers.readPixels = ReadSurfacePixels;
  buffers.writePixels = WriteSurfacePixels;
}
