// The surface target stack: what surface_set_target saves and
// surface_reset_target restores (viewport, view rectangle, the view-culling
// switch and the four target slots), over the device's render-target stack.
#include <array>
#include <vector>

#include "core/diagnostics.h"
#include "graphics/display.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

// An entry takes 14 words of a 516-word stack, refused once the top passes
// word 496: 36 entries at most.
constexpr size_t kMaxEntries = 36;
constexpr int32_t kSurfaceSlots = 4;

struct StackEntry {
  GR_Viewport viewport;
  GR_ViewRect view;
  bool skipViewCulling = false;
  std::array<int32_t, kSurfaceSlots> slots{};
};

struct TargetState {
  std::array<int32_t, kSurfaceSlots> slots{-1, -1, -1, -1};
  std::vector<StackEntry> stack;
};
TargetState g_target;

void SetView(int32_t width, int32_t height) {
  GR_SetViewport(0, 0, width, height);
  GR_SetViewProjection(0, 0, float(width), float(height), 0);
}

}  // namespace

int32_t GR_Surface_StackDepth() { return int32_t(g_target.stack.size()); }

int32_t GR_Surface_CurrentTarget(int32_t slot) {
  return slot >= 0 && slot < kSurfaceSlots ? g_target.slots[size_t(slot)] : -1;
}

bool GR_Surface_PushTarget(int32_t slot, int32_t id) {
  if (slot < 0 || slot >= kSurfaceSlots) return false;
  const bool changes = id != g_target.slots[size_t(slot)];
  if (changes) {
    if (GR_D3D_Device() == nullptr) return false;
    GR_Batch_Flush();
  }
  const SurfaceRecord* record = GR_Surface_Find(id);
  TextureD3D* texture = record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
  if (texture == nullptr) return false;
  if (g_target.stack.size() >= kMaxEntries) return false;

  if (slot > 0) {
    if (!changes) return true;
    // The slot holds the surface once the device has taken it.
    if (!GR_D3D_SetRenderTarget(slot, texture)) return false;
    g_target.slots[size_t(slot)] = id;
    return true;
  }

  g_target.stack.push_back(StackEntry{GR_GetViewport(), GR_LastViewRect(), GR_SkipViewCulling(), g_target.slots});
  if (changes) {
    if (!GR_D3D_PushRenderTarget()) {
      // The entry just written stays: the matching reset takes it off again.
      Error_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                 false);
      return false;
    }
    if (!GR_D3D_SetRenderTarget(0, texture)) {
      // The slots did not change, so the matching reset pops no device
      // level: the one just pushed is given back here.
      GR_D3D_PopRenderTarget();
      return false;
    }
    SetView(record->width, record->height);
    g_target.slots[0] = id;
    GR_ViewBounds_Invalidate();
  }
  return true;
}

bool GR_Surface_SetTarget(int32_t id) { return GR_Surface_PushTarget(0, id); }

bool GR_Surface_ResetTarget() {
  bool changes = false;
  if (!g_target.stack.empty()) {
    changes = g_target.stack.back().slots != g_target.slots;
    if (changes) {
      if (GR_D3D_Device() == nullptr) return false;
      GR_Batch_Flush();
      if (!GR_D3D_PopRenderTarget()) return false;
    }
  }
  if (g_target.stack.empty()) {
    g_target.slots[0] = -1;
    return false;
  }
  const StackEntry entry = g_target.stack.back();
  g_target.stack.pop_back();
  g_target.slots = entry.slots;
  GR_SetSkipViewCulling(entry.skipViewCulling);
  if (Gui_Layer().drawing && g_target.stack.empty()) {
    GR_GUI_SetProjection();
  } else if (changes) {
    GR_SetViewport(entry.viewport.x, entry.viewport.y, entry.viewport.width, entry.viewport.height);
    GR_SetViewProjection(entry.view.x, entry.view.y, entry.view.w, entry.view.h, entry.view.angle);
  }
  if (changes) GR_ViewBounds_Invalidate();
  return true;
}

// Graphics start and shut-down: the stack and slots go back to the window.
void GR_SurfaceStack_Reset() { g_target = TargetState{}; }

bool GR_SurfaceStack_EndFrame() {
  if (g_target.stack.empty()) return true;
  Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
  while (GR_Surface_ResetTarget()) {
  }
  // A target the device refused to leave is left behind all the same.
  GR_D3D_PopAllRenderTargets();
  g_target = TargetState{};
  return false;
}
