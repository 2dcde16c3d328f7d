// The device-level render-target stack beneath the surface stack: the
// current targets (the colour target and up to three drawn into with it) and
// up to 8 saved levels of them.
#include <array>

#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

constexpr int kMaxDepth = 8;
constexpr int kTargetSlots = 4;

struct Level {
  GR_Texture surface = 0;            // what the device drew into (0: the back buffer)
  GR_DepthStencil depthStencil = 0;  // the depth-stencil surface drawn with
  // The records in each slot, when they were ours, and the extra slots'
  // device textures.
  std::array<TextureD3D*, kTargetSlots> textures{};
  std::array<GR_Texture, kTargetSlots> extras{};
};

struct TargetStack {
  std::array<TextureD3D*, kTargetSlots> current{};
  std::array<Level, kMaxDepth> levels{};
  int depth = 0;
};
TargetStack g_targets;

}  // namespace

bool GR_D3D_SetRenderTarget(int32_t slot, TextureD3D* texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || slot < 0 || slot >= kTargetSlots || texture == nullptr || !texture->renderTarget)
    return false;
  GR_Batch_Flush();
  const bool ok = slot == 0 ? device->SetRenderTarget(texture->device)
                            : device->SetRenderTargetAt(uint32_t(slot), texture->device);
  if (ok) {
    g_targets.current[size_t(slot)] = texture;
    texture->flags |= GR_TEXTURE_NEEDS_RESOLVE;
    // Drawn into beside the first target, where batches are not followed.
    if (slot > 0) GR_Coverage_CoverAll(texture->device);
  }
  return ok;
}

bool GR_D3D_PushRenderTarget() {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || g_targets.depth >= kMaxDepth) return false;
  Level& level = g_targets.levels[size_t(g_targets.depth)];
  level = Level{device->GetRenderTarget(), device->GetDepthStencilSurface(), g_targets.current, {}};
  for (int slot = 1; slot < kTargetSlots; ++slot)
    level.extras[size_t(slot)] = device->GetRenderTargetAt(uint32_t(slot));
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
  for (int slot = 1; slot < kTargetSlots; ++slot) {
    if (level.surface != 0 || level.extras[size_t(slot)] != 0)
      device->SetRenderTargetAt(uint32_t(slot), level.extras[size_t(slot)]);
    GR_Coverage_CoverAll(level.extras[size_t(slot)]);
  }
  g_targets.current = level.textures;
  for (TextureD3D* texture : level.textures)
    if (texture != nullptr) texture->flags |= GR_TEXTURE_NEEDS_RESOLVE;
  return true;
}

void GR_D3D_PopAllRenderTargets() {
  while (g_targets.depth > 0)
    if (!GR_D3D_PopRenderTarget()) break;
}

int32_t GR_D3D_RenderTargetDepth() { return g_targets.depth; }
TextureD3D* GR_D3D_CurrentRenderTarget() { return g_targets.current[0]; }

bool GR_RenderTargets_Holds(const TextureD3D* texture) {
  for (int i = 0; i < g_targets.depth; ++i)
    for (const TextureD3D* held : g_targets.levels[size_t(i)].textures)
      if (held == texture) return true;
  return false;
}

void GR_RenderTargets_Forget(const TextureD3D* texture) {
  for (TextureD3D*& current : g_targets.current)
    if (current == texture) current = nullptr;
}

void GR_RenderTargets_Reset() { g_targets = TargetStack{}; }
