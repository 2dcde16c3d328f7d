// Matrix slots, world transforms and their stack, projections, 3D mode and
// the view.
#include "graphics/pipeline/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/device.h"
#include "graphics/pipeline/shader.h"

namespace {

constexpr int kTransformStackLevels = 51;

struct TransformState {
  Matrix4x4 slots[5];
  bool halfPixel = true;
  float offsetX = 0.0f, offsetY = 0.0f;
  GR_ProjectionInfo projection;
  bool skipViewCulling = false;
  bool mode3d = false;
  bool newStyle = false;
  Matrix4x4 stack[kTransformStackLevels];
  int top = -1;
};

struct ViewState {
  GR_Viewport viewport;
  GR_Rect visible{0, 0, 0, 0};
  GR_Rect bounds{0, 0, 0, 0};
  bool boundsStale = true;
  GR_ViewRect lastView;
};

ViewState g_view;

TransformState g = [] {
  TransformState t;
  for (Matrix4x4& m : t.slots) Matrix_BuildIdentity(m);
  return t;
}();

constexpr uint32_t kDeviceTransform[3] = {D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_WORLD};

void SetWorld(const Matrix4x4& m) {
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, m);
  GR_ViewBounds_Invalidate();
}

void AddWorld(const Matrix4x4& m) {
  Matrix4x4 out;
  Matrix_Multiply(out, g.slots[GR_MATRIX_WORLD], m);
  SetWorld(out);
}

Matrix4x4 Translation(float x, float y, float z) {
  Matrix4x4 m;
  Matrix_BuildIdentity(m);
  m(3, 0) = x;
  m(3, 1) = y;
  m(3, 2) = z;
  return m;
}

Matrix4x4 Scaling(float x, float y, float z) {
  Matrix4x4 m;
  Matrix_BuildIdentity(m);
  m(0, 0) = x;
  m(1, 1) = y;
  m(2, 2) = z;
  return m;
}

Matrix4x4 Axis(float x, float y, float z, float degrees) {
  Matrix4x4 m;
  Vec3 axis{x, y, z};
  Matrix_BuildRotationAxis(m, axis, -degrees);
  return m;
}

template <void (*Build)(Matrix4x4&, float)>
Matrix4x4 Rotation(float degrees) {
  Matrix4x4 m;
  Build(m, degrees);
  return m;
}

void ViewFromRegion(float x, float y, float w, float h, float angle, float eyeZ) {
  float cx = x + w / 2.0f, cy = y + h / 2.0f, a = -angle * GR_DEG_TO_RAD;
  Matrix4x4 view;
  Matrix_BuildLookAt(view, {cx, cy, eyeZ}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
}

// 2D drawing keeps the depth it is given only in new-style games and in 3D mode.
void KeepDepth() { gr_depth_detail::state.kept = g.newStyle || g.mode3d; }

}  // namespace

const GR_ProjectionInfo& GR_Projection() { return g.projection; }
void GR_SetProjection(const GR_ProjectionInfo& info) {
  g.projection = info;
  GR_SetFogProjection(info.orthographic, info.nearPlane, info.farPlane);
}

void GR_Transform_ResetAll() {
  for (Matrix4x4& m : g.slots) Matrix_BuildIdentity(m);
  g.halfPixel = true;
  g.offsetX = g.offsetY = 0.0f;
  GR_SetProjection(GR_ProjectionInfo{});
  g.skipViewCulling = false;
  g.mode3d = false;
  GR_SetZTest3DMode(false);
  g.newStyle = false;
  gr_depth_detail::state = {};
  g.top = -1;
  g_view = ViewState{};
  GR_Batch_SetPixelMapping(g.slots[GR_MATRIX_WORLD_VIEW_PROJECTION].m, g_view.viewport);
}

namespace {

// Stores slot 0..2 (a projection with the half-pixel shift while the
// correction is on) and hands it to the device.
void StoreSlot(GraphicsDevice& device, int slot, const Matrix4x4& matrix) {
  Matrix4x4& stored = g.slots[slot];
  stored = matrix;
  if (slot == GR_MATRIX_PROJECTION && g.halfPixel) {
    g.offsetX = g.offsetY = 1.0f;
    const GR_Viewport& vp = GR_GetViewport();
    if (vp.width > 0 && vp.height > 0) {
      stored(3, 0) -= 1.0f / static_cast<float>(vp.width);
      stored(3, 1) += 1.0f / static_cast<float>(vp.height);
    }
  }
  device.SetTransform(kDeviceTransform[slot], stored.m);
}

// Slots 3 and 4 and everything that follows the combined matrix.
void DeriveFromSlots(bool projectionChanged) {
  Matrix_Multiply(g.slots[GR_MATRIX_WORLD_VIEW], g.slots[GR_MATRIX_WORLD], g.slots[GR_MATRIX_VIEW]);
  Matrix_Multiply(g.slots[GR_MATRIX_WORLD_VIEW_PROJECTION], g.slots[GR_MATRIX_WORLD_VIEW],
                  g.slots[GR_MATRIX_PROJECTION]);
  GR_Batch_SetPixelMapping(g.slots[GR_MATRIX_WORLD_VIEW_PROJECTION].m, g_view.viewport);
  if (projectionChanged) GR_UpdateFogRange();
  Shader_SendMatricesToActive();  // the active shader's matrices follow
}

// The view and projection a region is seen through. Surface targets switch
// between a handful of regions (each target's size, the room's view), so
// the last few are kept rather than built again on every switch.
struct RegionMatrices {
  float region[5];  // x, y, w, h, angle: matched bit for bit (-0 is not 0)
  bool mode3d, perspective;
  Matrix4x4 view, projection;
};
constexpr size_t kKeptRegions = 4;
struct RegionCache {
  RegionMatrices entries[kKeptRegions];
  size_t filled = 0, next = 0;
  uint64_t builds = 0;
};
RegionCache g_regions;

const RegionMatrices& MatricesForRegion(float x, float y, float w, float h, float angle) {
  const bool mode3d = GR_D3D_Get3DMode(), perspective = mode3d && GR_GetPerspectiveEnabled();
  const float region[5] = {x, y, w, h, angle};
  RegionCache& c = g_regions;
  for (size_t i = 0; i < c.filled; ++i) {
    const RegionMatrices& kept = c.entries[i];
    if (kept.mode3d == mode3d && kept.perspective == perspective &&
        std::memcmp(kept.region, region, sizeof region) == 0)
      return kept;
  }
  RegionMatrices& r = c.entries[c.next];
  c.next = (c.next + 1) % kKeptRegions;
  c.filled = std::max(c.filled, c.next == 0 ? kKeptRegions : c.next);
  ++c.builds;
  std::memcpy(r.region, region, sizeof region);
  r.mode3d = mode3d;
  r.perspective = perspective;
  float cx = x + w * 0.5f, cy = y + h * 0.5f, e = -angle * GR_DEG_TO_RAD;
  Vec3 up{std::sin(e), std::cos(e), 0.0f};
  if (perspective) {
    Matrix_BuildLookAt(r.view, {cx, cy, -w}, {cx, cy, 0.0f}, up);
    Matrix_BuildPerspective(r.projection, 1.0f, h / w, 1.0f, 32000.0f);
  } else {
    Matrix_BuildLookAt(r.view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, up);
    Matrix_BuildOrtho(r.projection, w, mode3d ? h : -h, 1.0f, 32000.0f);
  }
  return r;
}

}  // namespace

void GR_D3D_SetMatrix(int slot, const Matrix4x4& matrix) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || slot < 0 || slot > 2) return;
  GR_Batch_Flush();
  StoreSlot(*device, slot, matrix);
  DeriveFromSlots(slot == GR_MATRIX_PROJECTION);
}

void GR_D3D_SetViewAndProjection(const Matrix4x4& view, const Matrix4x4& projection) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  StoreSlot(*device, GR_MATRIX_VIEW, view);
  StoreSlot(*device, GR_MATRIX_PROJECTION, projection);
  DeriveFromSlots(true);
}

uint64_t GR_ViewProjection_Builds() { return g_regions.builds; }

void GR_Matrices_Save(GR_MatrixSnapshot* out) {
  for (int i = 0; i < 5; ++i) out->slots[i] = g.slots[i];
  out->projection = g.projection;
}

void GR_Matrices_Restore(const GR_MatrixSnapshot& snapshot) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  for (int i = 0; i < 5; ++i) g.slots[i] = snapshot.slots[i];
  GR_SetProjection(snapshot.projection);
  for (int slot = 0; slot < 3; ++slot) device->SetTransform(kDeviceTransform[slot], g.slots[slot].m);
  GR_Batch_SetPixelMapping(g.slots[GR_MATRIX_WORLD_VIEW_PROJECTION].m, g_view.viewport);
  GR_UpdateFogRange();
  Shader_SendMatricesToActive();  // the active shader's matrices follow
}

void GR_D3D_GetMatrix(int slot, Matrix4x4& out) {
  if (slot >= 0 && slot < 5) out = g.slots[slot];
}

const Matrix4x4* GR_D3D_Matrices() { return g.slots; }

void GR_SetHalfPixelCorrection(bool on) { g.halfPixel = on; }
bool GR_GetHalfPixelCorrection() { return g.halfPixel; }
void GR_GetPrimitiveOffset(float* x, float* y) {
  *x = g.offsetX;
  *y = g.offsetY;
}

void GR_Transform_SetIdentity() { SetWorld(Scaling(1, 1, 1)); }
void GR_Transform_SetTranslation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_Transform_SetScaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_Transform_SetRotationX(float d) { SetWorld(Rotation<Matrix_BuildRotationX>(d)); }
void GR_Transform_SetRotationY(float d) { SetWorld(Rotation<Matrix_BuildRotationY>(d)); }
void GR_Transform_SetRotationZ(float d) { SetWorld(Rotation<Matrix_BuildRotationZ>(d)); }
void GR_Transform_SetRotationAxis(float x, float y, float z, float d) { SetWorld(Axis(x, y, z, d)); }
void GR_Transform_AddTranslation(float x, float y, float z) { AddWorld(Translation(x, y, z)); }
void GR_Transform_AddScaling(float x, float y, float z) { AddWorld(Scaling(x, y, z)); }
void GR_Transform_AddRotationX(float d) { AddWorld(Rotation<Matrix_BuildRotationX>(d)); }
void GR_Transform_AddRotationY(float d) { AddWorld(Rotation<Matrix_BuildRotationY>(d)); }
void GR_Transform_AddRotationZ(float d) { AddWorld(Rotation<Matrix_BuildRotationZ>(d)); }
void GR_Transform_AddRotationAxis(float x, float y, float z, float d) { AddWorld(Axis(x, y, z, d)); }

void GR_Transform_Vertex(float* x, float* y, float* z) {
  const Matrix4x4& w = g.slots[GR_MATRIX_WORLD];
  float px = *x, py = *y, pz = *z;
  *x = px * w(0, 0) + py * w(1, 0) + pz * w(2, 0) + w(3, 0);
  *y = px * w(0, 1) + py * w(1, 1) + pz * w(2, 1) + w(3, 1);
  *z = px * w(0, 2) + py * w(1, 2) + pz * w(2, 2) + w(3, 2);
}

void GR_TransformStack_Clear() { g.top = -1; }
bool GR_TransformStack_IsEmpty() { return g.top < 0; }

bool GR_TransformStack_Push() {
  if (g.top >= kTransformStackLevels - 1) return false;
  g.stack[++g.top] = g.slots[GR_MATRIX_WORLD];
  return true;
}

bool GR_TransformStack_Pop() {
  if (g.top < 0) return false;
  Matrix4x4 m = g.stack[g.top--];
  SetWorld(m);
  return true;
}

bool GR_TransformStack_Top() {
  if (g.top < 0) return false;
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, g.stack[g.top]);
  return true;
}

bool GR_TransformStack_Discard() {
  if (g.top < 0) return false;
  --g.top;
  return true;
}

void GR_D3D_SetViewLookAt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz) {
  Matrix4x4 view;
  Matrix_BuildLookAt(view, {ex, ey, ez}, {tx, ty, tz}, {ux, uy, uz});
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_ViewBounds_Invalidate();
}

void GR_D3D_SetProjectionExt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz,
                             float angle, float aspect, float zn, float zf) {
  GR_D3D_SetViewLookAt(ex, ey, ez, tx, ty, tz, ux, uy, uz);
  GR_SetProjection(GR_ProjectionInfo{false, zn, zf});
  Matrix4x4 projection;
  Matrix_BuildPerspectiveFov(projection, angle * GR_DEG_TO_RAD, aspect, zn, zf);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  GR_ViewBounds_Invalidate();
  g.skipViewCulling = false;
}

void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle) {
  ViewFromRegion(x, y, w, h, angle, -16000.0f);
  GR_SetProjection(GR_ProjectionInfo{true, 1.0f, 32000.0f});
  Matrix4x4 projection;
  Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  GR_ViewBounds_Invalidate();
  g.skipViewCulling = true;
}

void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle) {
  ViewFromRegion(x, y, w, h, angle, -w);
  GR_SetProjection(GR_ProjectionInfo{false, 1.0f, 32000.0f});
  Matrix4x4 projection;
  Matrix_BuildPerspective(projection, 1.0f, h / w, 1.0f, 32000.0f);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  GR_ViewBounds_Invalidate();
  g.skipViewCulling = false;
}

bool GR_SkipViewCulling() { return g.skipViewCulling; }
void GR_SetSkipViewCulling(bool skip) { g.skipViewCulling = skip; }

bool GR_D3D_Set3DMode(bool on) {
  if (on != g.mode3d) {
    GR_Batch_Flush();
    g.mode3d = on;
    KeepDepth();
    GR_SetZTest3DMode(on);
    GR_SetPerspectiveEnabled(on);
    GR_SetZTest(on);
  }
  return true;
}

void GR_D3D_Set3DModeFlag(bool on) {
  if (on == g.mode3d) return;
  GR_Batch_Flush();
  g.mode3d = on;
  KeepDepth();
  GR_SetZTest3DMode(on);
}

bool GR_D3D_Get3DMode() { return g.mode3d; }
void GR_SetNewStyleGame(bool on) {
  g.newStyle = on;
  KeepDepth();
}

void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  g_view.viewport = GR_Viewport{x, y, w, h, 0.0f, 1.0f};
  device->SetViewport(g_view.viewport);
  GR_Batch_SetPixelMapping(g.slots[GR_MATRIX_WORLD_VIEW_PROJECTION].m, g_view.viewport);
}

const GR_Viewport& GR_GetViewport() { return g_view.viewport; }

void GR_View_SetVisibleRegion(float x, float y, float w, float h, float angle) {
  GR_Rect& r = g_view.visible;
  // The bounds are the region seen through the world matrix: a new region
  // needs new bounds, or culling goes on with the last view's.
  g_view.boundsStale = true;
  if (std::fabs(angle) < 0.001f) {
    r.left = static_cast<int32_t>(x - 0.999f);
    r.top = static_cast<int32_t>(y - 0.999f);
    r.right = static_cast<int32_t>(x + w + 0.999f);
    r.bottom = static_cast<int32_t>(y + h + 0.999f);
    return;
  }
  float a = angle * GR_DEG_TO_RAD, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  float bw = c * w + s * h, bh = s * w + c * h;
  r.left = static_cast<int32_t>((w - bw) * 0.5f + x);
  r.top = static_cast<int32_t>((h - bh) * 0.5f + y);
  r.bottom = static_cast<int32_t>((bh + h) * 0.5f + y);
  r.right = static_cast<int32_t>((bw + w) * 0.5f + x);
}

const GR_Rect& GR_View_VisibleRegion() { return g_view.visible; }
void GR_View_RestoreVisibleRegion(const GR_Rect& region) {
  g_view.visible = region;
  g_view.boundsStale = true;
}
void GR_ViewBounds_Invalidate() { g_view.boundsStale = true; }

void GR_ViewBounds_Update() {
  if (!g_view.boundsStale) return;
  Matrix4x4 world, inv;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  // A singular world maps nothing back; keep the region itself.
  if (!Matrix_Inverse(inv, world)) Matrix_BuildIdentity(inv);
  const GR_Rect& v = g_view.visible;
  const float corners[4][2] = {{float(v.left), float(v.top)},
                               {float(v.right), float(v.top)},
                               {float(v.right), float(v.bottom)},
                               {float(v.left), float(v.bottom)}};
  GR_Rect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const auto& c : corners) {
    auto x = static_cast<int32_t>(c[0] * inv(0, 0) + c[1] * inv(1, 0) + inv(3, 0));
    auto y = static_cast<int32_t>(c[0] * inv(0, 1) + c[1] * inv(1, 1) + inv(3, 1));
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  g_view.bounds = b;
  g_view.boundsStale = false;
}

const GR_Rect& GR_ViewBounds() { return g_view.bounds; }

bool GR_ViewBounds_Misses(float left, float top, float right, float bottom) {
  if (g.skipViewCulling || g.mode3d) return false;
  GR_ViewBounds_Update();
  const GR_Rect& b = g_view.bounds;
  return right < float(b.left) - 1 || left > float(b.right) + 1 || bottom < float(b.top) - 1 ||
         top > float(b.bottom) + 1;
}

const GR_ViewRect& GR_LastViewRect() { return g_view.lastView; }
void GR_SetLastViewRect(const GR_ViewRect& rect) { g_view.lastView = rect; }

void GR_SetViewProjection(float x, float y, float w, float h, float angle) {
  g_view.lastView = GR_ViewRect{x, y, w, h, angle};
  GR_View_SetVisibleRegion(x, y, w, h, angle);
  GR_ViewBounds_Invalidate();
  const RegionMatrices& region = MatricesForRegion(x, y, w, h, angle);
  GR_SetProjection(GR_ProjectionInfo{!region.perspective, 1.0f, 32000.0f});
  GR_D3D_SetViewAndProjection(region.view, region.projection);
}
