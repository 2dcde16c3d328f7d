// The device transforms: view, projection and world kept as the runner's own
// matrices (with world-view and world-view-projection derived), the one setter
// every drawing layer calls, world-transform operations with their stack, the
// legacy projection setters, 3D mode, the drawing depth and the view.
#pragma once

#include <cstdint>

#include "graphics/device.h"
#include "graphics/matrix.h"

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
void GR_D3D_SetDepth(float depth);
float GR_D3D_GetDepth();

// The view: the device viewport, the visible region with the culling bounds
// the sprite and tile drawers read (the region mapped back through the world
// matrix), and the view and projection made from a view rectangle.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
const GR_Viewport& GR_GetViewport();

struct GR_Rect {
  int32_t left, top, right, bottom;
};
void GR_View_SetVisibleRegion(float x, float y, float w, float h, float angle);
const GR_Rect& GR_View_VisibleRegion();
void GR_ViewBounds_Invalidate();
void GR_ViewBounds_Update();
const GR_Rect& GR_ViewBounds();
void GR_SetViewProjection(float x, float y, float w, float h, float angle);
// What the view/projection setter was last given: x, y, w, h, angle.
struct GR_ViewRect {
  float x = 0, y = 0, w = 0, h = 0, angle = 0;
};
const GR_ViewRect& GR_LastViewRect();
// A camera applied: its visible rectangle becomes the last view rectangle.
void GR_SetLastViewRect(const GR_ViewRect& rect);
