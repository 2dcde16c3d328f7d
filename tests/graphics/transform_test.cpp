#include <cmath>
#include <cstring>

#include "graphics/texture.h"

#include "recording_fixture.h"

namespace {

using TransformTest = RecordingTest;

TEST_F(TransformTest, StoredProjectionKeepsTheHalfPixelShift) {
  Matrix4x4 p, back;
  Matrix_BuildOrtho(p, 640, -480, 1, 32000);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, p);
  GR_D3D_GetMatrix(GR_MATRIX_PROJECTION, back);
  EXPECT_FLOAT_EQ(back(3, 0), p(3, 0) - 1.0f / 640.0f);
  EXPECT_FLOAT_EQ(back(3, 1), p(3, 1) + 1.0f / 480.0f);
  EXPECT_EQ(std::memcmp(device->transforms[1], back.m, sizeof back.m), 0);  // the device gets the shifted one
  float ox, oy;
  GR_GetPrimitiveOffset(&ox, &oy);
  EXPECT_EQ(ox, 1.0f);

  GR_SetHalfPixelCorrection(false);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, p);
  GR_D3D_GetMatrix(GR_MATRIX_PROJECTION, back);
  EXPECT_EQ(back(3, 0), p(3, 0));
}

TEST_F(TransformTest, DerivedSlotsFollowWorldViewProjection) {
  GR_Transform_SetTranslation(5, 6, 7);
  Matrix4x4 view;
  Matrix_BuildLookAt(view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  Matrix4x4 wv, expected, world;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  Matrix_Multiply(expected, world, view);
  GR_D3D_GetMatrix(GR_MATRIX_WORLD_VIEW, wv);
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(wv.m[k], expected.m[k]);
}

TEST_F(TransformTest, AddedTransformsApplyAfterTheExistingOnes) {
  GR_Transform_SetTranslation(10, 0, 0);
  GR_Transform_AddRotationZ(90);
  float x = 0, y = 0, z = 0;
  GR_Transform_Vertex(&x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-5);
  EXPECT_NEAR(y, -10, 1e-5);
  GR_Transform_SetRotationAxis(0, 0, 1, 90);
  x = 1, y = 0, z = 0;
  GR_Transform_Vertex(&x, &y, &z);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, -1, 1e-6);
}

TEST_F(TransformTest, TransformStackHoldsFiftyOneLevels) {
  GR_TransformStack_Clear();
  EXPECT_FALSE(GR_TransformStack_Pop());
  EXPECT_FALSE(GR_TransformStack_Top());
  EXPECT_FALSE(GR_TransformStack_Discard());
  GR_Transform_SetTranslation(3, 0, 0);
  for (int i = 0; i < 51; ++i) EXPECT_TRUE(GR_TransformStack_Push());
  EXPECT_FALSE(GR_TransformStack_Push());
  GR_Transform_SetIdentity();
  EXPECT_TRUE(GR_TransformStack_Pop());
  Matrix4x4 world;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  EXPECT_EQ(world(3, 0), 3.0f);
}

TEST_F(TransformTest, DepthIsClampedOnlyWhereDepthIsUsed) {
  GR_D3D_SetDepth(20000);
  EXPECT_EQ(GR_D3D_GetDepth(), 0.0f);
  GR_D3D_Set3DMode(true);
  GR_D3D_SetDepth(20000);
  EXPECT_EQ(GR_D3D_GetDepth(), 16000.0f);
}

TEST_F(TransformTest, ThreeDModeFlushesOnlyOnChange) {
  GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3);
  GR_D3D_Set3DMode(true);
  GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3);
  GR_D3D_Set3DMode(true);
  GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3);
  GR_Batch_Flush();
  EXPECT_EQ(Draws(), 2u);
}

struct RegionCase {
  float x, y, w, h, angle;
  GR_Rect expected;
};

TEST_F(TransformTest, VisibleRegionAndCullingBounds) {
  const RegionCase cases[] = {
      {0, 0, 640, 480, 0, {0, 0, 640, 480}},
      {0, 0, 640, 480, 180, {0, 0, 640, 480}},
      {0, 0, 640, 480, 90, {80, -80, 560, 560}},
      {10.5f, 20.5f, 100, 50, 0, {9, 19, 111, 71}},
  };
  for (const RegionCase& c : cases) {
    GR_View_SetVisibleRegion(c.x, c.y, c.w, c.h, c.angle);
    const GR_Rect& r = GR_View_VisibleRegion();
    EXPECT_NEAR(r.left, c.expected.left, 1) << c.angle;
    EXPECT_NEAR(r.top, c.expected.top, 1) << c.angle;
    EXPECT_NEAR(r.right, c.expected.right, 1) << c.angle;
    EXPECT_NEAR(r.bottom, c.expected.bottom, 1) << c.angle;
  }
  GR_View_SetVisibleRegion(0, 0, 640, 480, 0);
  GR_Transform_SetIdentity();
  GR_ViewBounds_Update();
  EXPECT_EQ(GR_ViewBounds().left, 0);
  EXPECT_EQ(GR_ViewBounds().right, 640);
  EXPECT_EQ(GR_ViewBounds().bottom, 480);
  GR_Transform_SetTranslation(100, 0, 0);
  GR_ViewBounds_Update();
  EXPECT_EQ(GR_ViewBounds().left, -100);
}

// A view moved with the world matrix unchanged (the next view of a frame,
// or the same view a room later) culls against its own region.
TEST_F(TransformTest, CullingBoundsFollowANewVisibleRegion) {
  GR_Transform_SetIdentity();
  GR_View_SetVisibleRegion(0, 0, 640, 480, 0);
  GR_ViewBounds_Update();
  ASSERT_EQ(GR_ViewBounds().right, 640);
  GR_View_SetVisibleRegion(1000, 2000, 320, 240, 0);
  GR_ViewBounds_Update();
  EXPECT_EQ(GR_ViewBounds().left, 999);
  EXPECT_EQ(GR_ViewBounds().top, 1999);
  EXPECT_EQ(GR_ViewBounds().right, 1320);
  EXPECT_EQ(GR_ViewBounds().bottom, 2240);
  GR_View_SetVisibleRegion(0, 0, 640, 480, 90);
  GR_ViewBounds_Update();
  EXPECT_NEAR(GR_ViewBounds().left, 80, 1);
  EXPECT_NEAR(GR_ViewBounds().top, -80, 1);
}

TEST_F(TransformTest, ViewProjectionOrthographicIn2D) {
  GR_SetViewProjection(0, 0, 640, 480, 0);
  Matrix4x4 wvp;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD_VIEW_PROJECTION, wvp);
  // Room point (0, 0) lands half a pixel up-left of the top-left corner.
  float x = 0 * wvp(0, 0) + 0 * wvp(1, 0) + wvp(3, 0);
  float y = 0 * wvp(0, 1) + 0 * wvp(1, 1) + wvp(3, 1);
  EXPECT_NEAR(x, -1.0f - 1.0f / 640.0f, 1e-5);
  EXPECT_NEAR(y, 1.0f + 1.0f / 480.0f, 1e-5);
  EXPECT_TRUE(GR_Projection().orthographic);
}

// What the view setter must leave behind: the view and the projection of the
// region set one after the other, as a script setting them itself would.
struct MatrixState {
  Matrix4x4 slots[5];
  float device[3][16];
};

MatrixState StateNow(const GR_RecordingDevice& device) {
  MatrixState s;
  for (int i = 0; i < 5; ++i) GR_D3D_GetMatrix(i, s.slots[i]);
  std::memcpy(s.device, device.transforms, sizeof s.device);
  return s;
}

void SetInTurn(float x, float y, float w, float h, float angle) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f, e = -angle * GR_DEG_TO_RAD;
  const Vec3 up{std::sin(e), std::cos(e), 0.0f};
  Matrix4x4 view, projection;
  if (GR_D3D_Get3DMode() && GR_GetPerspectiveEnabled()) {
    Matrix_BuildLookAt(view, {cx, cy, -w}, {cx, cy, 0.0f}, up);
    Matrix_BuildPerspective(projection, 1.0f, h / w, 1.0f, 32000.0f);
  } else {
    Matrix_BuildLookAt(view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, up);
    Matrix_BuildOrtho(projection, w, GR_D3D_Get3DMode() ? h : -h, 1.0f, 32000.0f);
  }
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
}

// Kept regions give the same matrices as new ones: every case is set twice,
// with the others between, in 2D, 3D and 3D with perspective.
TEST_F(TransformTest, ViewProjectionIsTheViewAndProjectionSetInTurn) {
  struct Region {
    float x, y, w, h, angle;
  };
  const Region regions[] = {{0, 0, 640, 480, 0}, {0, 0, 306, 167, 0},     {120.5f, -40, 320, 320, 30},
                            {0, 0, 40, 40, 0},   {10, 20, 300, 200, -90}, {0, 0, 640, 480, 0}};
  GR_Transform_SetTranslation(3, 4, 0);
  for (int mode = 0; mode < 3; ++mode) {
    GR_D3D_Set3DMode(mode > 0);
    GR_SetPerspectiveEnabled(mode == 2);
    for (int round = 0; round < 2; ++round) {
      for (const Region& r : regions) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " round " << round << " region " << r.x << "," << r.y
                                          << " " << r.w << "x" << r.h << " angle " << r.angle);
        SetInTurn(r.x, r.y, r.w, r.h, r.angle);
        const MatrixState expected = StateNow(*device);
        // Built, then something else, then the region again from what was kept.
        GR_SetViewProjection(r.x, r.y, r.w, r.h, r.angle);
        GR_SetViewProjection(0, 0, 1, 1, 0);
        GR_SetViewProjection(r.x, r.y, r.w, r.h, r.angle);
        const MatrixState got = StateNow(*device);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        EXPECT_EQ(GR_Projection().orthographic, mode < 2);
      }
    }
  }
}

// Switching between a few surfaces and the view builds each region's
// matrices once; the device is still given both on every switch.
TEST_F(TransformTest, SwitchingTargetsBuildsEachRegionOnce) {
  const int32_t small = GR_Surface_Create(40, 40, -1), wide = GR_Surface_Create(306, 167, -1);
  GR_SetViewProjection(0, 0, 640, 480, 0);
  const uint64_t before = GR_ViewProjection_Builds();
  device->ClearLog();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(GR_Surface_SetTarget(small));
    ASSERT_TRUE(GR_Surface_SetTarget(wide));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    ASSERT_TRUE(GR_Surface_ResetTarget());
  }
  EXPECT_EQ(GR_ViewProjection_Builds() - before, 2u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::SetTransform), 40u * 2u);
  // A region changed by a sixteenth of a pixel is a new one, and so is an
  // angle of -0 (its up vector differs in the sign of a zero).
  GR_SetViewProjection(0.0625f, 0, 640, 480, 0);
  EXPECT_EQ(GR_ViewProjection_Builds() - before, 3u);
  GR_SetViewProjection(0, 0, 640, 480, -0.0f);
  EXPECT_EQ(GR_ViewProjection_Builds() - before, 4u);
}

TEST_F(TransformTest, DisplayResetResizesAndResendsState) {
  ASSERT_TRUE(GR_Display_Reset(800, 600, false));
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::Reset), 1u);
  EXPECT_GT(device->CountCalls(GR_DeviceOp::SetRenderState), 20u);
  EXPECT_FALSE(GR_Display_Reset(0, 600, false));
}

}  // namespace
