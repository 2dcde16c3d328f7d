// The device-level render-target stack beneath the surface stack: the
// current target texture and up to 8 saved levels. The device draws into one
// colour target at a time.
#include <array>

#include "core/error.h"
#include "graphics/batch.h"
#include "graphics/texture.h"

namespace {

constexpr int kMaxDepth = 8;

struct Level {
  GR_Texture surface = 0;           // what the device drew into (0: the back buffer)
  TextureD3D* texture = nullptr;    // the record, when it was one of ours
  GR_DepthStencil depthStencil = 0;  // the depth-stencil surface drawn with
};

struct TargetStack {
  TextureD3D* current = nullptr;
  std::array<Level, kMaxDepth> levels{};
  int depth = 0;
};
TargetStack g_targets;

}  // namespace

bool GR_D3D_SetRenderTarget(int32_t slot, TextureD3D* texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || slot != 0 || texture == nullptr || !texture->renderTarget) return false;
  GR_Batch_Flush();
  const bool ok = device->SetRenderTarget(texture->device);
  if (ok) {
    g_targets.current = texture;
    texture->flags |= GR_TEXTURE_NEEDS_RESOLVE;
  }
  return ok;
}

bool GR_D3D_PushRenderTarget() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || g_targets.depth >= kMaxDepth) return false;
  g_targets.levels[size_t(g_targets.depth)] =
      Level{device->GetRenderTarget(), g_targets.current, device->GetDepthStencilSurface()};
  ++g_targets.depth;
  return true;
}

bool GR_D3D_PopRenderTarget() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || g_targets.depth == 0) return false;
  GR_Batch_Flush();
  --g_targets.depth;
  const Level level = g_targets.levels[size_t(g_targets.depth)];
  g_targets.levels[size_t(g_targets.depth)] = Level{};
  if (!device->SetRenderTarget(level.surface)) return false;
  // The target comes back with its own depth-stencil surface; another one
  // set on it is put back (one gone since, with a reset, leaves its own).
  if (level.depthStencil != device->GetDepthStencilSurface()) device->SetDepthStencilSurface(level.depthStencil);
  g_targets.current = level.texture;
  if (level.texture != nullptr) level.texture->flags |= GR_TEXTURE_NEEDS_RESOLVE;
  return true;
}

void GR_D3D_PopAllRenderTargets() {
  while (g_targets.depth > 0)
    if (!GR_D3D_PopRenderTarget()) break;
}

int32_t GR_D3D_RenderTargetDepth() { return g_targets.depth; }
TextureD3D* GR_D3D_CurrentRenderTarget() { return g_targets.current; }

bool GR_RenderTargets_Holds(const TextureD3D* texture) {
  for (int i = 0; i < g_targets.depth; ++i)
    if (g_targets.levels[size_t(i)].texture == texture) return true;
  return false;
}

void GR_RenderTargets_Forget(const TextureD3D* texture) {
  if (g_targets.current == texture) g_targets.current = nullptr;
}

void GR_RenderTargets_Reset() { g_targets = TargetStack{}; }
