// The surface table and the target stack on the recording device: ids,
// limits, unbalanced use and freeing a bound surface.
#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

using Surfaces = RecordingTest;

TEST_F(Surfaces, IdsCountUpAndAreNeverGivenAgain) {
  const int32_t a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  GR_Surface_Free(a, false);
  EXPECT_FALSE(GR_Surface_Exists(a));
  EXPECT_EQ(GR_Surface_GetWidth(a), -1);
  EXPECT_EQ(GR_Surface_GetTexture(a), -1);
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 2);
  // A size the device cannot make leaves no record behind.
  EXPECT_EQ(GR_Surface_Create(9000, 8, -1), -1);
  EXPECT_EQ(GR_Surface_Count(), 2);
  EXPECT_TRUE(GR_Surface_Resize(b, 20, 10));
  EXPECT_EQ(GR_Surface_GetWidth(b), 20);
  EXPECT_EQ(GR_Surface_GetHeight(b), 10);
}

TEST_F(Surfaces, TheStackHoldsThirtySixEntriesAndTheDeviceEightLevels) {
  const int32_t id = GR_Surface_Create(8, 8, -1);
  // The same surface again pushes an entry without touching the device.
  for (int i = 0; i < 36; ++i) ASSERT_TRUE(GR_Surface_SetTarget(id)) << i;
  EXPECT_EQ(GR_D3D_RenderTargetDepth(), 1);
  EXPECT_FALSE(GR_Surface_SetTarget(id));
  EXPECT_EQ(GR_Surface_StackDepth(), 36);
  for (int i = 0; i < 36; ++i) ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_D3D_RenderTargetDepth(), 0);
  EXPECT_EQ(GR_Surface_CurrentTarget(0), -1);

  // Alternating surfaces change the target each time: the ninth change finds
  // the device stack full, is refused, and its entry stays for the reset.
  const int32_t other = GR_Surface_Create(8, 8, -1);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(GR_Surface_SetTarget(i % 2 ? id : other)) << i;
  EXPECT_FALSE(GR_Surface_SetTarget(other));
  EXPECT_EQ(GR_Surface_StackDepth(), 9);
  int32_t popped = 0;
  while (GR_Surface_ResetTarget()) ++popped;
  EXPECT_EQ(popped, 9);
  EXPECT_EQ(GR_D3D_RenderTargetDepth(), 0);
  EXPECT_EQ(device->GetRenderTarget(), 0u);
}

TEST_F(Surfaces, FreeingTheTargetPopsOneLevelAndBadIdsAreRefused) {
  const int32_t id = GR_Surface_Create(8, 8, -1);
  EXPECT_FALSE(GR_Surface_SetTarget(id + 5));
  EXPECT_FALSE(GR_Surface_PushTarget(4, id));
  ASSERT_TRUE(GR_Surface_SetTarget(id));
  GR_Surface_Free(id, false);
  EXPECT_EQ(GR_Surface_StackDepth(), 0);
  EXPECT_EQ(GR_Surface_CurrentTarget(0), -1);
  EXPECT_EQ(device->GetRenderTarget(), 0u);
  EXPECT_FALSE(GR_Surface_Draw(id, 0, 0));
  EXPECT_FALSE(GR_Surface_DrawPart(id, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1));
}

TEST_F(Surfaces, TheApplicationSurfaceIsFreedOnlyByForceAndAnswersFromItsCache) {
  const int32_t id = GR_Surface_Create(32, 16, -1);
  GR_AppSurface().id = id;
  GR_AppSurface().width = 32;
  GR_AppSurface().height = 16;
  GR_Surface_Free(id, false);
  EXPECT_TRUE(GR_Surface_Exists(id));
  GR_AppSurface().width = 40;  // a resize waiting for the next room draw
  EXPECT_EQ(GR_Surface_GetWidth(id), 40);
  GR_Surface_Free(id, true);
  EXPECT_FALSE(GR_Surface_Exists(id));
  GR_AppSurface() = GR_AppSurfaceState{};
}

// Slots 1-3 are drawn into with slot 0: one clear and one draw reach both
// surfaces; the reset gives the device back the window alone.
TEST_F(Surfaces, ExtraTargetsTakeTheDrawsOfTheFirst) {
  const int32_t a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1), c = GR_Surface_Create(8, 8, -1);
  // The window takes no companions.
  EXPECT_FALSE(GR_Surface_PushTarget(1, b));
  EXPECT_EQ(GR_Surface_CurrentTarget(1), -1);
  ASSERT_TRUE(GR_Surface_PushTarget(0, a));
  ASSERT_TRUE(GR_Surface_PushTarget(1, b));
  EXPECT_FALSE(GR_Surface_PushTarget(2, a));  // the first target twice
  EXPECT_EQ(GR_Surface_StackDepth(), 1);      // the extra slots push no entry
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3));
  for (int i = 0; i < 3; ++i) v[i] = {float(i), 0, 0, 0xFFFFFFFFu};
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  const GR_Texture deviceA = GR_Texture_GetD3D(GR_Surface_GetTexture(a))->device;
  const GR_Texture deviceB = GR_Texture_GetD3D(GR_Surface_GetTexture(b))->device;
  EXPECT_EQ(device->draws[0].targets[0], deviceA);
  EXPECT_EQ(device->draws[0].targets[1], deviceB);
  for (int32_t id : {a, b}) {
    std::unique_ptr<uint32_t[]> got = GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(id)), 7, 7, 1, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got[0], 0xFF00FF00u) << id;
  }
  // A nested target keeps the companions; its reset puts them back as they
  // were for the outer one.
  ASSERT_TRUE(GR_Surface_PushTarget(0, c));
  EXPECT_EQ(device->GetRenderTargetAt(1), deviceB);
  EXPECT_FALSE(GR_Surface_PushTarget(1, -1));  // no surface -1
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_Surface_CurrentTarget(0), a);
  EXPECT_EQ(GR_Surface_CurrentTarget(1), b);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(device->GetRenderTarget(), 0u);
  EXPECT_EQ(device->GetRenderTargetAt(1), 0u);
  EXPECT_EQ(GR_Surface_CurrentTarget(1), -1);
}

TEST_F(Surfaces, CopiesAreClippedToBothSurfaces) {
  const int32_t a = GR_Surface_Create(4, 4, -1), b = GR_Surface_Create(4, 4, -1);
  TextureD3D* ta = GR_Texture_GetD3D(GR_Surface_GetTexture(a));
  TextureD3D* tb = GR_Texture_GetD3D(GR_Surface_GetTexture(b));
  const uint32_t ones[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  GR_Texture_WritePixels(ones, ta, 0, 0, 4, 4);
  GR_Texture_CopyRegion(tb, 2, -1, ta, -1, 0, 4, 4);  // lands at (3, 0) from (0, 1)
  std::unique_ptr<uint32_t[]> got = GR_Texture_ReadPixels(tb, 0, 0, 4, 4);
  ASSERT_NE(got, nullptr);
  const uint32_t want[16] = {0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 13, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

}  // namespace
