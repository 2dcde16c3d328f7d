// Spare render targets: the device textures of freed render targets, kept
// for the next render target of the same size. Effects that make and free
// their work surfaces every frame then cost a clear, not a new texture, a
// framebuffer and its depth-stencil buffer each time. A spare no surface
// has taken for a while is released: the players who left a room leave no
// targets behind for good.
#include <algorithm>
#include <vector>

#include "graphics/pipeline/frames.h"
#include "graphics/texture.h"

namespace {

constexpr size_t kMaxSpares = 8;
constexpr int64_t kMaxSparePixels = int64_t{4} << 20;  // 16 MiB of 32-bit pixels

struct Spare {
  GR_Texture texture = 0;
  int32_t width = 0, height = 0;
  int64_t keptAt = 0;  // the frame it was freed in
};

// Oldest first.
std::vector<Spare> g_spares;

int64_t Pixels(int32_t width, int32_t height) { return int64_t(width) * height; }

int64_t SparePixels() {
  int64_t total = 0;
  for (const Spare& spare : g_spares) total += Pixels(spare.width, spare.height);
  return total;
}

void ReleaseOldest(GraphicsDevice* device) {
  device->ReleaseTexture(g_spares.front().texture);
  g_spares.erase(g_spares.begin());
}

bool DrawnInto(GraphicsDevice* device, GR_Texture texture) {
  if (device->GetRenderTarget() == texture) return true;
  for (uint32_t slot = 1; slot <= 3; ++slot)
    if (device->GetRenderTargetAt(slot) == texture) return true;
  return false;
}

}  // namespace

bool GR_SpareTargets_Keep(GR_Texture texture, int32_t width, int32_t height) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || texture == 0 || Pixels(width, height) > kMaxSparePixels || DrawnInto(device, texture))
    return false;
  g_spares.push_back(Spare{texture, width, height, GR_FrameNumber()});
  while (g_spares.size() > kMaxSpares || SparePixels() > kMaxSparePixels) ReleaseOldest(device);
  return true;
}

void GR_SpareTargets_EndFrame() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  while (!g_spares.empty() && GR_FrameNumber() - g_spares.front().keptAt >= GR_SPARE_TARGET_FRAMES)
    ReleaseOldest(device);
}

GR_Texture GR_SpareTargets_Take(int32_t width, int32_t height) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return 0;
  // The newest of the size first.
  for (auto it = g_spares.rbegin(); it != g_spares.rend(); ++it) {
    if (it->width != width || it->height != height) continue;
    const GR_Texture texture = it->texture;
    g_spares.erase(std::next(it).base());
    if (device->ClearRenderTarget(texture, 0)) return texture;
    // This device cannot clear a target: none is kept.
    device->ReleaseTexture(texture);
    GR_SpareTargets_Release();
    return 0;
  }
  return 0;
}

void GR_SpareTargets_Release() {
  if (GraphicsDevice* device = GR_D3D_Device())
    for (const Spare& spare : g_spares) device->ReleaseTexture(spare.texture);
  g_spares.clear();
}

void GR_SpareTargets_Forget() { g_spares.clear(); }

int32_t GR_SpareTargets_Count() { return int32_t(g_spares.size()); }
