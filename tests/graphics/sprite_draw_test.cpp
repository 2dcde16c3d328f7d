// Sprite and background drawing on the recording device: which frame is
// drawn, when a frame is culled, and what draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/background.h"
#include "graphics/draw.h"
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
  GR_Sprite_DrawSimple(sprite, 7, 100, 100);                   // frame 1
  GR_Sprite_DrawSimple(sprite, -1, 100, 100);                  // the last frame
  GR_Sprite_Draw(sprite, -4, 100, 100, 1, 1, 0, 0xFFFFFF, 1);  // -4 of 3 is frame 2
  EXPECT_EQ(DrawnWidths(), (std::vector<float>{2, 3, 3}));
}

TEST_F(SpriteDraw, AFrameIsCulledOnlyWhenItsCircleMissesTheView) {
  GR_Sprite_DrawSimple(sprite, 0, -10, 100);  // touches the left edge
  EXPECT_EQ(DrawnWidths().size(), 1u);
  GR_Sprite_DrawSimple(sprite, 0, -11, 100);
  GR_Sprite_Draw(sprite, 0, 100, 600, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(DrawnWidths().empty());
  // Scaled, the circle grows with the larger scale (turned, the circle is
  // all that culls).
  GR_Sprite_Draw(sprite, 0, -25, 100, 1, 3, 45, 0xFFFFFF, 1);
  EXPECT_EQ(DrawnWidths().size(), 1u);
}

TEST_F(SpriteDraw, AnUnturnedScaledFrameIsCulledByItsBox) {
  // A band a thousand times as wide as it is tall, below the view: its
  // circle reaches the view, its box does not.
  GR_Sprite_Draw(sprite, 0, -1000, 490, 1000, 1, 0, 0xFFFFFF, 1);
  GR_Sprite_Draw(sprite, 0, -10, 100, -1000, 1, 0, 0xFFFFFF, 1);  // mirrored, left of the view
  EXPECT_TRUE(DrawnWidths().empty());
  GR_Sprite_Draw(sprite, 0, -1000, 470, 1000, 1, 0, 0xFFFFFF, 1);  // across the view's bottom
  GR_Sprite_Draw(sprite, 0, 700, 100, -1000, 1, 0, 0xFFFFFF, 1);   // reaching back into it
  EXPECT_EQ(DrawnWidths().size(), 2u);
  // Turned, only the circle culls.
  GR_Sprite_Draw(sprite, 0, -1000, 490, 1000, 1, 30, 0xFFFFFF, 1);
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

TEST_F(SpriteDraw, ABackgroundWhollyOffTheViewIsNotDrawn) {
  CBackground background;
  background.width = 2000;
  background.height = 100;
  background.ownTexture = sprite.textureIds[1];
  struct Place {
    float x, y;
    bool drawn;
  };
  const Place places[] = {
      {-2000, 0, true},  // its right edge on the view's left
      {-2002, 0, false}, {641, 0, true}, {642, 0, false}, {0, -100, true},
      {0, -102, false},  {0, 481, true}, {0, 482, false}, {-1000, 200, true},
  };
  for (const Place& p : places) {
    EXPECT_TRUE(GR_Background_Draw(background, p.x, p.y));
    EXPECT_EQ(DrawnWidths().size(), p.drawn ? 1u : 0u) << p.x << "," << p.y;
  }
  // A room's background, tiled along neither side, one side or both: off
  // the view along a side it does not tile, it is not drawn.
  struct Tiled {
    float x, y;
    bool tileX, tileY, drawn;
  };
  const Tiled tiled[] = {
      {5000, 0, false, false, false}, {5000, 0, true, false, true},   {0, 5000, true, false, false},
      {0, 5000, false, true, true},   {5000, 5000, true, true, true},
  };
  for (const Tiled& t : tiled) {
    EXPECT_TRUE(GR_Background_DrawTiled(background, t.x, t.y, 1, 1, t.tileX, t.tileY, 0, 0, 640, 480, 0xFFFFFF, 1));
    EXPECT_EQ(DrawnWidths().empty(), !t.drawn) << t.x << "," << t.y << " " << t.tileX << t.tileY;
  }
  // Moved by the world matrix, the view's bounds move with it.
  GR_Transform_SetTranslation(-3000, 0, 0);
  EXPECT_TRUE(GR_Background_Draw(background, 3000, 0));
  EXPECT_EQ(DrawnWidths().size(), 1u);
  EXPECT_TRUE(GR_Background_Draw(background, 0, 0));
  EXPECT_TRUE(DrawnWidths().empty());
  GR_Transform_SetIdentity();
  // Culling off, or in 3D, it is drawn anywhere.
  GR_SetSkipViewCulling(true);
  EXPECT_TRUE(GR_Background_Draw(background, 5000, 0));
  GR_SetSkipViewCulling(false);
  GR_D3D_Set3DMode(true);
  EXPECT_TRUE(GR_Background_Draw(background, 5000, 0));
  GR_D3D_Set3DMode(false);
  EXPECT_EQ(DrawnWidths().size(), 2u);
}

// The room's walk draws through a run that resolves each frame once.
class SpriteRunDraw : public SpriteDraw {
 protected:
  void TearDown() override {
    GR_SetCornerIdEnabled(false);
    GR_Draw_SetAlpha(1);
    Sprite_ResetTable();
    SpriteDraw::TearDown();
  }

  // A sprite in the table with two trimmed frames on one page.
  int32_t PagedSprite() {
    auto s = std::make_unique<CSprite>();
    s->numFrames = 2;
    s->width = 20, s->height = 12;
    s->xOrigin = 7, s->yOrigin = 3;
    s->cullRadius = 30;
    s->ownsPageEntries = true;
    const auto page = int16_t(Solid(64, 32));
    s->ownPageEntries = {TexturePageEntry{1, 2, 10, 8, 3, 2, 10, 8, 20, 12, page},
                         TexturePageEntry{20, 4, 16, 8, 2, 1, 16, 8, 20, 12, page}};
    return Sprite_Append(std::move(s));
  }

  // The vertex bytes drawn since the last call.
  std::vector<uint8_t> DrawnVertices() {
    GR_Batch_Flush();
    std::vector<uint8_t> bytes;
    for (const GR_RecordedDraw& d : device->draws) bytes.insert(bytes.end(), d.vertices.begin(), d.vertices.end());
    device->ClearLog();
    return bytes;
  }
};

TEST_F(SpriteRunDraw, DrawsTheSameVerticesAsTheGeneralDrawers) {
  const int32_t index = PagedSprite();
  const CSprite& sprite = *Sprite_Get(index);
  struct Case {
    int32_t frame;
    float x, y, xscale, yscale, angle;
    uint32_t colour;
    float alpha;
  };
  const Case cases[] = {
      {0, 100.25f, 50.5f, 1, 1, 0, 0xFFFFFF, 1}, {1, 33.3f, 17.7f, 2, 0.5f, 0, 0x00FF00, 0.25f},
      {-1, 200, 100, -1, 1, 45, 0x0000FF, 1},    {3, 300.6f, 200.1f, 1.5f, 1.5f, 270.5f, 0xABCDEF, 0.7f},
      {0, -100, 100, 1, 1, 0, 0xFFFFFF, 1},      {0, 3000, 100, 4, 4, 10, 0xFFFFFF, 1}};
  GR_SpriteRun run;
  for (bool cornerIds : {false, true}) {
    GR_SetCornerIdEnabled(cornerIds);
    GR_Draw_SetAlpha(cornerIds ? 0.5 : 1);
    run.Forget();  // as after the code that changed them
    for (const Case& c : cases) {
      GR_Sprite_DrawSimple(sprite, c.frame, c.x, c.y);
      GR_Sprite_Draw(sprite, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle, c.colour, c.alpha);
      const std::vector<uint8_t> general = DrawnVertices();
      EXPECT_TRUE(run.DrawSimple(index, c.frame, c.x, c.y));
      EXPECT_TRUE(run.Draw(index, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle, c.colour, c.alpha));
      EXPECT_EQ(DrawnVertices(), general) << "frame " << c.frame << " at " << c.x << " corner ids " << cornerIds;
    }
  }
}

TEST_F(SpriteRunDraw, LeavesWhatItCannotResolveToTheGeneralDrawers) {
  const int32_t own = Sprite_Append(std::make_unique<CSprite>());
  GR_SpriteRun run;
  EXPECT_FALSE(run.DrawSimple(-1, 0, 10, 10));
  EXPECT_FALSE(run.DrawSimple(own, 0, 10, 10));  // no frames
  Sprite_Get(own)->numFrames = 1;
  Sprite_Get(own)->bitmaps.resize(1);
  Sprite_Get(own)->textureIds = {sprite.textureIds[0]};  // a texture of its own
  EXPECT_FALSE(run.Draw(own, 0, 10, 10, 2, 2, 0, 0xFFFFFF, 1));
  EXPECT_TRUE(DrawnVertices().empty());
}

TEST_F(SpriteRunDraw, AFrameChangedByCodeIsDrawnAnewAfterForget) {
  const int32_t index = PagedSprite();
  CSprite& sprite = *Sprite_Get(index);
  GR_SpriteRun run;
  EXPECT_TRUE(run.DrawSimple(index, 0, 50, 50));
  const std::vector<uint8_t> before = DrawnVertices();
  // Code gives the frame another place on another page.
  sprite.ownPageEntries[0] = TexturePageEntry{0, 0, 4, 4, 0, 0, 4, 4, 20, 12, int16_t(Solid(8, 8))};
  run.Forget();
  EXPECT_TRUE(run.DrawSimple(index, 0, 50, 50));
  const std::vector<uint8_t> fromRun = DrawnVertices();
  GR_Sprite_DrawSimple(sprite, 0, 50, 50);
  EXPECT_EQ(fromRun, DrawnVertices());
  EXPECT_NE(fromRun, before);
}

}  // namespace
