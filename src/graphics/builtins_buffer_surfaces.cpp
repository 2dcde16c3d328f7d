// buffer_get_surface and buffer_set_surface: a surface's pixels read into a
// buffer and written back from one, through the device's read-back of the
// surface's texture. They belong to the buffers' family.
#include <cstring>
#include <memory>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "graphics/texture.h"
#include "graphics/graphics_setup.h"

namespace {

TextureD3D* SurfaceTexture(int32_t surface) { return GR_Texture_GetD3D(GR_Surface_GetTexture(surface)); }

// The buffer and the surface the arguments name; false, after a runtime
// error, when either is missing.
bool ArgBufferAndSurface(RValue* args, IBuffer** buffer, int32_t* surface) {
  const int32_t id = Arg_Int32(args, 0);
  *buffer = Buffer_GetFromIndex(id);
  if (*buffer == nullptr) {
    RuntimeError("Illegal Buffer Index %d", id);
    return false;
  }
  *surface = Arg_Int32(args, 1);
  if (!GR_Surface_Exists(*surface)) {
    RuntimeError("surface does not exist %d", *surface);
    return false;
  }
  return true;
}

// The surface's size when its texture exists and it has pixels.
bool SurfaceSize(int32_t surface, int32_t* w, int32_t* h) {
  *w = GR_Surface_GetWidth(surface);
  *h = GR_Surface_GetHeight(surface);
  return SurfaceTexture(surface) != nullptr && *w > 0 && *h > 0;
}

// buffer_get_surface(buffer, surface, mode, offset, modulo): rows of 32-bit
// pixels from `offset`, `modulo` bytes apart; nothing is copied unless every
// row, gaps included, lies inside the buffer.
void F_buffer_get_surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = nullptr;
  int32_t surface = -1, w = 0, h = 0;
  if (!ArgBufferAndSurface(args, &b, &surface) || !SurfaceSize(surface, &w, &h)) return;
  const int32_t offset = Arg_Int32(args, 3), rowGap = Arg_Int32(args, 4);
  if (offset < 0 || rowGap < 0) return;
  const int64_t row = int64_t(w) * 4;
  if (int64_t(offset) + row * h + int64_t(rowGap) * (h - 1) > b->m_Size) return;
  std::unique_ptr<uint32_t[]> pixels = GR_Texture_ReadPixels(SurfaceTexture(surface), 0, 0, w, h);
  if (pixels == nullptr) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.get());
  b->OwnStorage();
  for (int32_t y = 0; y < h; ++y) std::memcpy(b->m_Data + offset + y * (row + rowGap), bytes + y * row, size_t(row));
  b->UpdateUsed(int64_t(offset) + row * h + int64_t(rowGap) * (h - 1));
}

// buffer_set_surface(buffer, surface, mode, offset, modulo): the surface's
// pixels from `offset`, when the buffer holds them all.
void F_buffer_set_surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = nullptr;
  int32_t surface = -1, w = 0, h = 0;
  if (!ArgBufferAndSurface(args, &b, &surface) || !SurfaceSize(surface, &w, &h)) return;
  const int32_t offset = Arg_Int32(args, 3);
  if (offset < 0 || int64_t(offset) + int64_t(w) * h * 4 > b->m_Size) return;
  std::vector<uint32_t> block(size_t(w) * size_t(h));
  std::memcpy(block.data(), b->m_Data + offset, block.size() * 4);
  GR_Texture_WritePixels(block.data(), SurfaceTexture(surface), 0, 0, w, h);
}

const BuiltinSpec kBufferSurfaceBuiltins[] = {
    {"buffer_get_surface", F_buffer_get_surface, 5, false},
    {"buffer_set_surface", F_buffer_set_surface, 5, false},
};

}  // namespace

void InitBufferSurfaceFunctions() { Builtin_RegisterTable(kBufferSurfaceBuiltins); }
