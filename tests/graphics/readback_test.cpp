// Texture read-back on the recording back end: the pixels it holds, for a
// plain texture and for a surface drawn into; nothing without a texture.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

using ReadBack = RecordingTest;

TEST_F(ReadBack, GivesThePixelsTheDeviceHolds) {
  const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80112233u};
  const int32_t id = GR_Texture_CreateFromData(2, 2, reinterpret_cast<const uint8_t*>(pixels), sizeof pixels);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(GR_Texture_MakeDeviceCopy(GR_Texture_GetD3D(id)));
  int32_t width = 0, height = 0;
  EXPECT_EQ(GR_Texture_ReadBack(id, &width, &height), std::vector<uint32_t>(pixels, pixels + 4));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  ASSERT_FALSE(device->calls.empty());
  EXPECT_EQ(device->calls.back().op, GR_DeviceOp::ReadTexture);

  const int32_t surface = GR_Surface_Create(4, 2, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(surface));
  GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(GR_Texture_ReadBack(GR_Surface_GetTexture(surface), &width, &height),
            std::vector<uint32_t>(8, 0xFF00FF00u));
  EXPECT_TRUE(GR_Texture_ReadBack(-1, &width, &height).empty());
  GR_Surface_Free(surface, true);
  GR_Texture_Free(id);
}

}  // namespace
