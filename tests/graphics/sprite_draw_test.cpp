// Sprite and background drawing on the recording device: which frame is
// drawn, when a frame is culled, and what draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/background.h"
#include "graphics/background_draw.h"
#include "graphics/sprite_draw.h"
#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

class SpriteDraw : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    GR_SetViewProjection(0, 0, 640, 480, 0);
    // Three frames made at run time, 1, 2 and 3 pixels wide: the quad's width
    // tells which frame was drawn.
    sprite.numFrames = 3;
    sprite.width = sprite.height = 3;
    sprite.cullRadius = 10;
    sprite.bitmaps.resize(3);
    for (int32_t w = 1; w <= 3; ++w) sprite.textureIds.push_back(Solid(w, 1));
  }

  int32_t Solid(int32_t w, int32_t h) {
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFFFFFFFFu);
    return GR_Texture_CreateFromData(w, h, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
  }

  // The widths of the quads drawn since the last call.
  std::vector<float> DrawnWidths() {
    GR_Batch_Flush();
    std::vector<float> widths;
    for (const GR_RecordedDraw& d : device->draws) {
      std::vector<GR_VertexTextured> v(d.vertices.size() / 24);
      std::memcpy(v.data(), d.vertices.data(), v.size() * 24);
      for (size_t q = 0; q + 5 < v.size(); q += 6) widths.push_back(v[q + 1].x - v[q].x);
    }
    device->ClearLog();
    return widths;
  }

  CSprite sprite;
};

TEST_F(SpriteDraw, FramesWrapIntoTheFrameCount) {
  GR_Sprite_DrawSimple(sprite, 7, 100, 100);   // frame 1
  GR_Sprite_DrawSimple(sprite, -1, 100, 100);  // the last frame
  GR_Sprite_Draw(sprite, -4, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // -4 of 3 is frame 2
  EXPECT_EQ(DrawnWidths(), (std::vector<float>{2, 3, 3}));
}

TEST_F(SpriteDraw, AFrameIsCulledOnlyWhenItsCircleMissesTheView) {
  GR_Sprite_DrawSimple(sprite, 0, -10, 100);  // touches the left edge
  EXPECT_EQ(DrawnWidths().size(), 1u);
  GR_Sprite_DrawSimple(sprite, 0, -11, 100);
  GR_Sprite_Draw(sprite, 0, 100, 600, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(DrawnWidths().empty());
  // Scaled, the circle grows with the larger scale.
  GR_Sprite_Draw(sprite, 0, -25, 100, 1, 3, 0, 0xFFFFFF, 1);
  EXPECT_EQ(DrawnWidths().size(), 1u);
}

TEST_F(SpriteDraw, In3DModeTheTransformedDrawNeverCullsButTheSimpleOneDoes) {
  GR_D3D_Set3DMode(true);
  GR_Sprite_Draw(sprite, 0, -500, 100, 1, 1, 0, 0xFFFFFF, 1);
  GR_Sprite_DrawSimple(sprite, 0, -500, 100);
  GR_D3D_Set3DMode(false);
  EXPECT_EQ(DrawnWidths().size(), 1u);
}

TEST_F(SpriteDraw, NothingIsDrawnWithoutFramesOrArea) {
  GR_Sprite_DrawStretched(sprite, 0, 10, 10, 0, 20, 0xFFFFFF, 1);
  GR_Sprite_DrawStretched(sprite, 0, 10, 10, 20, -1, 0xFFFFFF, 1);
  CSprite empty;
  GR_Sprite_DrawSimple(empty, 0, 10, 10);
  GR_Sprite_Draw(empty, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(DrawnWidths().empty());
  // The scale comes from the sprite's width (3): frame 1, 2 wide, becomes 20.
  GR_Sprite_DrawStretched(sprite, 1, 10, 10, 30, 20, 0xFFFFFF, 1);
  EXPECT_EQ(DrawnWidths(), (std::vector<float>{20}));
}

TEST_F(SpriteDraw, BackgroundsDrawTheirOwnTextureAndNothingWithoutImage) {
  CBackground background;
  background.width = 2;
  background.height = 1;
  EXPECT_FALSE(GR_Background_Draw(background, 0, 0));
  background.ownTexture = sprite.textureIds[1];
  EXPECT_TRUE(GR_Background_Draw(background, 0, 0));
  EXPECT_FALSE(GR_Background_DrawStretched(background, 0, 0, 0, 10, 0xFFFFFF, 1));
  EXPECT_TRUE(GR_Background_DrawStretched(background, 0, 0, 8, 10, 0xFFFFFF, 1));
  EXPECT_EQ(DrawnWidths(), (std::vector<float>{2, 8}));
}

}  // namespace
