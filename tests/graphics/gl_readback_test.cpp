// Texture read-back on the OpenGL back end: what a plain texture was given
// and what was drawn into a surface come back from the device as they are.
#include <gtest/gtest.h>

#include <vector>

#include "gl_fixture.h"
#include "graphics/texture.h"

namespace {

using GLPixelsReadBack = GLPixels;

TEST_F(GLPixelsReadBack, APlainTextureComesBackAsItWasGiven) {
  // 3 x 2 pixels of six colours (bytes blue, green, red, alpha), rounded up
  // to a 4 x 2 device texture.
  const uint32_t pixels[6] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80112233u, 0x00FFFFFFu, 0xFF445566u};
  const int32_t id = GR_Texture_CreateFromData(3, 2, reinterpret_cast<const uint8_t*>(pixels), sizeof pixels);
  ASSERT_GE(id, 0);
  TextureD3D* texture = GR_Texture_GetD3D(id);
  ASSERT_TRUE(GR_Texture_MakeDeviceCopy(texture));
  int32_t width = 0, height = 0;
  const std::vector<uint32_t> back = GR_Texture_ReadBack(id, &width, &height);
  ASSERT_EQ(width, texture->width);
  ASSERT_EQ(height, texture->height);
  EXPECT_EQ(back, std::vector<uint32_t>(texture->memory.begin(), texture->memory.end()));
  EXPECT_EQ(back[0], pixels[0]);
  EXPECT_EQ(back[size_t(width) + 2], pixels[5]);
  GR_Texture_Free(id);
}

// A plain texture's pixels live in the driver alone: a rectangle written
// lands there and leaves the rest as it was, a lock exposes what the driver
// holds, and what is written through the lock stays after the unlock.
TEST_F(GLPixelsReadBack, APlainTextureKeepsItsPixelsInTheDriver) {
  const GR_Texture t = device->CreateTexture(4, 4, GR_TEXTURE_PLAIN);
  ASSERT_NE(t, 0u);
  std::vector<uint32_t> whole(16, 0xFF000000u);
  for (uint32_t i = 0; i < 16; ++i) whole[i] |= i;
  ASSERT_TRUE(device->WriteTexture(t, whole.data()));
  // Two by two at (1, 2), from rows three pixels apart.
  const uint32_t part[6] = {0xFFAA0001u, 0xFFAA0002u, 0xDEADBEEFu, 0xFFAA0003u, 0xFFAA0004u, 0xDEADBEEFu};
  ASSERT_TRUE(device->WriteTextureRect(t, GR_DeviceRect{1, 2, 3, 4}, part, 3));
  EXPECT_FALSE(device->WriteTextureRect(t, GR_DeviceRect{3, 3, 5, 4}, part, 3));  // past the edge
  std::vector<uint32_t> want = whole;
  want[9] = part[0], want[10] = part[1], want[13] = part[3], want[14] = part[4];
  std::vector<uint32_t> back(16);
  ASSERT_TRUE(device->ReadTexture(t, back.data()));
  EXPECT_EQ(back, want);

  GR_LockedRect lock;
  ASSERT_TRUE(device->LockRect(t, &lock));
  ASSERT_EQ(lock.pitch, 16);
  EXPECT_EQ(std::vector<uint32_t>(reinterpret_cast<uint32_t*>(lock.bits), reinterpret_cast<uint32_t*>(lock.bits) + 16),
            want);
  reinterpret_cast<uint32_t*>(lock.bits)[0] = 0xFF123456u;
  device->UnlockRect(t);
  want[0] = 0xFF123456u;
  ASSERT_TRUE(device->ReadTexture(t, back.data()));
  EXPECT_EQ(back, want);
  device->ReleaseTexture(t);
}

TEST_F(GLPixelsReadBack, ASurfaceComesBackAsItWasDrawn) {
  const int32_t surface = GR_Surface_Create(8, 4, -1);
  ASSERT_GE(surface, 0);
  ASSERT_TRUE(GR_Surface_SetTarget(surface));
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 7);  // red
  ASSERT_TRUE(GR_Surface_ResetTarget());
  int32_t width = 0, height = 0;
  const std::vector<uint32_t> back = GR_Texture_ReadBack(GR_Surface_GetTexture(surface), &width, &height);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(back, std::vector<uint32_t>(32, 0xFFFF0000u));  // bytes blue 0, green 0, red 255, alpha 255
  EXPECT_TRUE(GR_Texture_ReadBack(9999, &width, &height).empty());
  EXPECT_EQ(width, 0);
  GR_Surface_Free(surface, true);
}

}  // namespace
