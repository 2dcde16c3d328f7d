// The pipeline's fourth layer, over the shaders: the matrices, and the
// transforms with the view, which flush the batch before a change, send the
// active shader its matrices after one, and hand the render states what they
// need of 3D mode and the projection. One section each.
#pragma once

#include <cstdint>

#include "graphics/pipeline/shader.h"

// ---------------------------------------------------------------------------
// Matrices
//
// 4x4 matrices in the device's layout: 16 floats row-major, element (r, c) at
// 4r + c; points are row vectors, so translation lies in 12..14 and A x B
// applies A first. Builders write all 16 elements; out must not be an input.

struct Matrix4x4 {
  float m[16];
  float& operator()(int r, int c) { return m[4 * r + c]; }
  float operator()(int r, int c) const { return m[4 * r + c]; }
};

struct Vec3 {
  float x, y, z;
};

// Degrees to radians as every builder does it: in single precision.
constexpr float GR_DEG_TO_RAD = 0.017453292f;

Vec3 Vec3_Normalise(Vec3 v);  // v / |v|; a zero vector is not special-cased
Vec3 Vec3_Cross(Vec3 a, Vec3 b);
float Vec3_Dot(Vec3 a, Vec3 b);

void Matrix_BuildIdentity(Matrix4x4& out);
void Matrix_Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
// The inverse of m; false (out untouched) when the determinant is exactly 0.
bool Matrix_Inverse(Matrix4x4& out, const Matrix4x4& m);
// Rotations by the negated angle (degrees), the sense every builtin uses.
void Matrix_BuildRotationX(Matrix4x4& out, float degrees);
void Matrix_BuildRotationY(Matrix4x4& out, float degrees);
void Matrix_BuildRotationZ(Matrix4x4& out, float degrees);
// Normalises axis in place; rotates by the angle as given (callers negate).
void Matrix_BuildRotationAxis(Matrix4x4& out, Vec3& axis, float degrees);
// Left-handed look-at.
void Matrix_BuildLookAt(Matrix4x4& out, Vec3 eye, Vec3 target, Vec3 up);
// Left-handed projections; identity for a zero size or zn == zf.
void Matrix_BuildPerspective(Matrix4x4& out, float w, float h, float zn, float zf);
void Matrix_BuildPerspectiveFov(Matrix4x4& out, float fov, float aspect, float zn, float zf);
void Matrix_BuildOrtho(Matrix4x4& out, float w, float h, float zn, float zf);
// Ry(yrot) x Rx(xrot) x Rz(zrot) x S(xs, ys, zs) with (x, y, z) as translation.
void Matrix_BuildFromTRS(Matrix4x4& out, float x, float y, float z, float xrot, float yrot, float zrot, float xs,
                         float ys, float zs);

// Six planes (a, b, c, d) of view x projection: left, right, top, bottom,
// near, far, each scaled so a x + b y + c z + d is a signed distance.
void Frustum_ExtractPlanes(float planes[6][4], const Matrix4x4& viewProjection);

// ---------------------------------------------------------------------------
// Transforms and the view
//
// The device transforms: view, projection and world kept as the runner's own
// matrices (with world-view and world-view-projection derived), the one setter
// every drawing layer calls, world-transform operations with their stack, the
// legacy projection setters, 3D mode, the drawing depth and the view.

enum GR_MatrixSlot : int {
  GR_MATRIX_VIEW = 0,
  GR_MATRIX_PROJECTION = 1,
  GR_MATRIX_WORLD = 2,
  GR_MATRIX_WORLD_VIEW = 3,
  GR_MATRIX_WORLD_VIEW_PROJECTION = 4,
};

// Projection bookkeeping read by the fog range.
struct GR_ProjectionInfo {
  bool orthographic = true;
  float nearPlane = 1.0f;
  float farPlane = 32000.0f;
};
const GR_ProjectionInfo& GR_Projection();
// Set by whoever builds a projection matrix, beside it (the fog range reads
// it).
void GR_SetProjection(const GR_ProjectionInfo& info);

// Puts every matrix slot, flag, the transform stack and the view back to
// start values.
void GR_Transform_ResetAll();

// Slot 0..2: flushes the batch, stores the matrix (a projection gets the
// half-pixel shift while the correction is on), derives slots 3 and 4 and
// sends the slot to the device. Nothing without a device.
void GR_D3D_SetMatrix(int slot, const Matrix4x4& matrix);
// The view and the projection at once, as the two slots set one after the
// other end up, with slots 3 and 4 derived once.
void GR_D3D_SetViewAndProjection(const Matrix4x4& view, const Matrix4x4& projection);
// Slot 0..4.
void GR_D3D_GetMatrix(int slot, Matrix4x4& out);
const Matrix4x4* GR_D3D_Matrices();  // the five slots, contiguous

// Every matrix slot and the projection facts as they stand, and put back as
// they were (the projection is not shifted a second time).
struct GR_MatrixSnapshot {
  Matrix4x4 slots[5];
  GR_ProjectionInfo projection;
};
void GR_Matrices_Save(GR_MatrixSnapshot* out);
void GR_Matrices_Restore(const GR_MatrixSnapshot& snapshot);

void GR_SetHalfPixelCorrection(bool on);
bool GR_GetHalfPixelCorrection();
// Offset the 2D primitives add to their coordinates.
void GR_GetPrimitiveOffset(float* x, float* y);

// World-transform operations (degrees).
void GR_Transform_SetIdentity();
void GR_Transform_SetTranslation(float x, float y, float z);
void GR_Transform_SetScaling(float x, float y, float z);
void GR_Transform_SetRotationX(float degrees);
void GR_Transform_SetRotationY(float degrees);
void GR_Transform_SetRotationZ(float degrees);
void GR_Transform_SetRotationAxis(float x, float y, float z, float degrees);
void GR_Transform_AddTranslation(float x, float y, float z);
void GR_Transform_AddScaling(float x, float y, float z);
void GR_Transform_AddRotationX(float degrees);
void GR_Transform_AddRotationY(float degrees);
void GR_Transform_AddRotationZ(float degrees);
void GR_Transform_AddRotationAxis(float x, float y, float z, float degrees);
void GR_Transform_Vertex(float* x, float* y, float* z);

void GR_TransformStack_Clear();
bool GR_TransformStack_IsEmpty();
bool GR_TransformStack_Push();
bool GR_TransformStack_Pop();
bool GR_TransformStack_Top();
bool GR_TransformStack_Discard();

void GR_D3D_SetViewLookAt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz);
void GR_D3D_SetProjectionExt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz,
                             float angle, float aspect, float zn, float zf);
void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle);
bool GR_SkipViewCulling();
void GR_SetSkipViewCulling(bool skip);

bool GR_D3D_Set3DMode(bool on);
// The flag alone, leaving perspective and the depth test as they are (room
// drawing's passes in the window, which put it back after).
void GR_D3D_Set3DModeFlag(bool on);
bool GR_D3D_Get3DMode();
// The game header's new-style flag (lets 2D drawing use depth).
void GR_SetNewStyleGame(bool on);
// The depth 2D drawing writes into its vertices. Inline: the room's walk
// sets it for every instance and every quad reads it.
namespace gr_depth_detail {
struct DepthState {
  float depth = 0.0f;
  bool kept = false;  // new-style or 3D mode: the depth is used, else 0
};
inline DepthState state;
}  // namespace gr_depth_detail
inline void GR_D3D_SetDepth(float depth) {
  gr_depth_detail::DepthState& s = gr_depth_detail::state;
  s.depth = s.kept ? (depth < -16000.0f ? -16000.0f : (16000.0f < depth ? 16000.0f : depth)) : 0.0f;
}
inline float GR_D3D_GetDepth() { return gr_depth_detail::state.depth; }

// The view: the device viewport, the visible region with the culling bounds
// the sprite and tile drawers read (the region mapped back through the world
// matrix), and the view and projection made from a view rectangle.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
const GR_Viewport& GR_GetViewport();

struct GR_Rect {
  int32_t left, top, right, bottom;
};
// The view's region of the room (rotated by `angle` degrees about its
// middle, then boxed); the culling bounds follow.
void GR_View_SetVisibleRegion(float x, float y, float w, float h, float angle);
const GR_Rect& GR_View_VisibleRegion();
// Puts back a region read with GR_View_VisibleRegion (the culling bounds
// follow).
void GR_View_RestoreVisibleRegion(const GR_Rect& region);
void GR_ViewBounds_Invalidate();
void GR_ViewBounds_Update();
const GR_Rect& GR_ViewBounds();
// Whether a rectangle of the room (left, top to right, bottom) lies wholly
// outside the view's culling bounds, a pixel more each way: a draw of it
// shows nothing. Never so while culling is off or in 3D.
bool GR_ViewBounds_Misses(float left, float top, float right, float bottom);
void GR_SetViewProjection(float x, float y, float w, float h, float angle);
// How many view and projection pairs the setter has built (it keeps the last
// few regions' pairs and builds only for a region it has not kept).
uint64_t GR_ViewProjection_Builds();
// What the view/projection setter was last given: x, y, w, h, angle.
struct GR_ViewRect {
  float x = 0, y = 0, w = 0, h = 0, angle = 0;
};
const GR_ViewRect& GR_LastViewRect();
// A camera applied: its visible rectangle becomes the last view rectangle.
void GR_SetLastViewRect(const GR_ViewRect& rect);
