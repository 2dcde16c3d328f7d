// Spare render targets on the recording device: a surface made after one of
// its size was freed starts as a new one would, on the freed one's device
// texture; making and freeing surfaces keeps the device's textures bounded;
// spares no surface takes go after a while; and the device clears a target only when it is not drawn into.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

class SpareTargets : public RecordingTest {
 protected:
  GR_Texture DeviceTexture(int32_t surface) { return GR_Texture_GetD3D(GR_Surface_GetTexture(surface))->device; }
  // Every pixel of a surface as the device holds it.
  std::vector<uint32_t> Pixels(int32_t surface) { return *device->TexturePixels(DeviceTexture(surface)); }
  // The surface cleared to `colour` (an engine colour) and given a triangle
  // and a pixel block.
  void DrawInto(int32_t surface, uint32_t colour) {
    ASSERT_TRUE(GR_Surface_SetTarget(surface));
    GR_D3D_Clear(colour, 0.0f, 7);
    auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3));
    for (int i = 0; i < 3; ++i) v[i] = {float(i), 0, 0, 0xFFFFFFFFu};
    ASSERT_TRUE(GR_Surface_ResetTarget());
    const uint32_t block[4] = {1, 2, 3, 4};
    GR_Texture_WritePixels(block, GR_Texture_GetD3D(GR_Surface_GetTexture(surface)), 0, 0, 2, 2);
  }
};

TEST_F(SpareTargets, ASurfaceOfAFreedOnesSizeStartsClearedOnItsTexture) {
  const int32_t first = GR_Surface_Create(16, 8, -1);
  const GR_Texture texture = DeviceTexture(first);
  DrawInto(first, 0xFF00FF00u);
  GR_Surface_Free(first, false);
  EXPECT_FALSE(GR_Surface_Exists(first));
  EXPECT_EQ(GR_SpareTargets_Count(), 1);
  device->ClearLog();

  const int32_t second = GR_Surface_Create(16, 8, -1);
  EXPECT_NE(second, first);  // ids are never given again
  EXPECT_EQ(GR_Surface_GetWidth(second), 16);
  EXPECT_EQ(GR_Surface_GetHeight(second), 8);
  EXPECT_EQ(DeviceTexture(second), texture);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateTexture), 0u);
  EXPECT_EQ(Pixels(second), std::vector<uint32_t>(16 * 8, 0u));
  EXPECT_EQ(GR_SpareTargets_Count(), 0);
  // Drawing into it and reading it back work as on a new one.
  DrawInto(second, 0xFF0000FFu);
  std::unique_ptr<uint32_t[]> got = GR_Texture_ReadPixels(GR_Texture_GetD3D(GR_Surface_GetTexture(second)), 2, 2, 1, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got[0], 0xFFFF0000u);  // red, read back as an ARGB word

  // A resize to the same size gives it back cleared, as a new texture;
  // another size takes a texture of its own.
  ASSERT_TRUE(GR_Surface_Resize(second, 16, 8));
  EXPECT_EQ(DeviceTexture(second), texture);
  EXPECT_EQ(Pixels(second), std::vector<uint32_t>(16 * 8, 0u));
  const int32_t wider = GR_Surface_Create(17, 8, -1);
  EXPECT_NE(DeviceTexture(wider), texture);
  EXPECT_EQ(Pixels(wider), std::vector<uint32_t>(17 * 8, 0u));
}

TEST_F(SpareTargets, MakingAndFreeingSurfacesKeepsTheDeviceTexturesBounded) {
  const size_t start = device->LiveTextures();
  struct Case {
    const char* name;
    int32_t side;      // of the first round's surfaces
    int32_t grow;      // pixels added to the side each round
    int32_t perRound;  // surfaces made, then freed, each round
    int32_t rounds;
    int32_t kept;  // spares at the end
  };
  const Case cases[] = {
      {"two of one size, a thousand rounds", 40, 0, 2, 1000, 2},
      {"a new size each round", 8, 1, 1, 100, 8},
      {"too large to keep", 2049, 0, 1, 1, 0},
      {"as many pixels as are kept", 1024, 0, 5, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < c.rounds; ++round) {
      const int32_t side = c.side + c.grow * round;
      std::vector<int32_t> made;
      for (int i = 0; i < c.perRound; ++i) made.push_back(GR_Surface_Create(side, side, -1));
      for (int32_t surface : made) ASSERT_GE(surface, 0) << round;
      for (int32_t surface : made) GR_Surface_Free(surface, false);
      ASSERT_LE(device->LiveTextures(), start + 8) << round;
      device->ClearLog();
    }
    EXPECT_EQ(GR_Surface_Count(), 0);
    EXPECT_EQ(GR_SpareTargets_Count(), c.kept);
    EXPECT_EQ(device->LiveTextures(), start + size_t(c.kept));
    GR_SpareTargets_Release();
  }
  // Freeing every surface (a display reset, the end) releases the spares.
  GR_Surface_Free(GR_Surface_Create(64, 64, -1), false);
  EXPECT_EQ(GR_SpareTargets_Count(), 1);
  GR_Surface_FreeAll();
  EXPECT_EQ(GR_SpareTargets_Count(), 0);
  EXPECT_EQ(device->LiveTextures(), start);
}

// A crowd leaving: the targets its surfaces leave as spares are released
// once no surface of their sizes has come for GR_SPARE_TARGET_FRAMES
// frames, the oldest first, and one taken meanwhile lives on.
TEST_F(SpareTargets, SparesNoSurfaceTakesAreReleasedAfterTheirFrames) {
  const size_t start = device->LiveTextures();
  auto endFrames = [](int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
      ASSERT_TRUE(GR_D3D_EndScene());
      ASSERT_TRUE(GR_D3D_StartFrame());
    }
  };
  GR_Surface_Free(GR_Surface_Create(32, 32, -1), false);
  GR_Surface_Free(GR_Surface_Create(16, 16, -1), false);
  endFrames(GR_SPARE_TARGET_FRAMES / 2);
  GR_Surface_Free(GR_Surface_Create(8, 8, -1), false);
  const int32_t taker = GR_Surface_Create(16, 16, -1);  // takes the 16 x 16 spare
  EXPECT_EQ(GR_SpareTargets_Count(), 2);

  endFrames(GR_SPARE_TARGET_FRAMES - GR_SPARE_TARGET_FRAMES / 2);
  EXPECT_EQ(GR_SpareTargets_Count(), 2);  // not yet past its frames
  endFrames(1);
  EXPECT_EQ(GR_SpareTargets_Count(), 1);  // the 32 x 32 one went
  EXPECT_EQ(device->LiveTextures(), start + 2);
  endFrames(GR_SPARE_TARGET_FRAMES / 2);
  EXPECT_EQ(GR_SpareTargets_Count(), 0);
  EXPECT_EQ(device->LiveTextures(), start + 1);  // the taker's
  EXPECT_TRUE(GR_Surface_Exists(taker));
  GR_Surface_Free(taker, false);
  EXPECT_EQ(GR_SpareTargets_Count(), 1);
}

TEST_F(SpareTargets, TheDeviceClearsATargetOnlyWhenItIsNotDrawnInto) {
  const GR_Texture target = device->CreateTexture(4, 2, GR_TEXTURE_RENDERTARGET);
  const GR_Texture other = device->CreateTexture(4, 2, GR_TEXTURE_RENDERTARGET);
  const GR_Texture plain = device->CreateTexture(4, 2, GR_TEXTURE_PLAIN);
  struct Case {
    const char* name;
    GR_Texture current, extra, cleared;
    uint32_t colour;
    bool clears;
  };
  const Case cases[] = {
      {"a target not drawn into", 0, 0, target, 0x00000000u, true},
      {"to a colour of unequal bytes", 0, 0, target, 0x80FF0102u, true},
      {"the current target", target, 0, target, 0, false},
      {"an extra target", other, target, target, 0, false},
      {"the back buffer", 0, 0, 0, 0, false},
      {"a plain texture", 0, 0, plain, 0, false},
      {"no texture", 0, 0, 0x7777, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(device->SetRenderTarget(c.current));
    if (c.extra != 0) {
      ASSERT_TRUE(device->SetRenderTargetAt(1, c.extra));
    }
    device->Clear(D3DCLEAR_TARGET, 0xFF445566u, 1.0f, 0);  // the current target and its companions
    GR_Viewport viewport = device->viewport;
    const std::vector<uint32_t> before = c.cleared != 0 && device->TexturePixels(c.cleared) != nullptr
                                             ? *device->TexturePixels(c.cleared)
                                             : std::vector<uint32_t>{};
    EXPECT_EQ(device->ClearRenderTarget(c.cleared, c.colour), c.clears);
    EXPECT_EQ(device->GetRenderTarget(), c.current);
    EXPECT_EQ(device->GetRenderTargetAt(1), c.extra);
    EXPECT_EQ(device->viewport.width, viewport.width);
    if (c.clears) {
      EXPECT_EQ(*device->TexturePixels(c.cleared), std::vector<uint32_t>(8, c.colour));
    } else if (!before.empty()) {
      EXPECT_EQ(*device->TexturePixels(c.cleared), before);
    }
    ASSERT_TRUE(device->SetRenderTarget(0));
  }
}

}  // namespace
