// Plain sprites written as rectangle records (GR_EntryQuad_DrawPlain on the
// ring) land on the OpenGL back end pixel for pixel as their quads drawn as
// written, whether the batch goes to the device as records or meets what
// turns its records back into quads first: another colour, another depth, a
// quad of another draw, a picture drawn larger than stored, room given back,
// a state changed in between.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/graphics_setup.h"

namespace {

using GLPixelsRecords = GLPixels;

// A plain sprite of the 16 x 16 texture: texels (i0, j0)-(i1, j1) drawn in
// a box w x h at (x, y); a box larger than its texels is a picture drawn
// larger than stored.
struct Sprite {
  float x, y;
  float i0 = 0, j0 = 0, i1 = 16, j1 = 16;
  float w = 16, h = 16;
  uint32_t argb = 0xFFFFFFFFu;
  float z = 0;
};

void DrawSprite(GR_Texture texture, const Sprite& s) {
  const GR_EntryQuad quad = GR_EntryQuad_Make(texture, s.i0 / 16, s.j0 / 16, s.i1 / 16, s.j1 / 16, 0, 0, s.w, s.h);
  const uint32_t argb[4] = {s.argb, s.argb, s.argb, s.argb};
  GR_D3D_SetDepth(s.z);
  ASSERT_TRUE(GR_EntryQuad_DrawPlain(quad, s.x, s.y, argb));
}

struct RecordsCase {
  const char* name;
  std::vector<Sprite> sprites;
  // Between the sprites' first half and the rest.
  std::function<void(GR_Texture)> between;
  int64_t recordBatches;  // that go to the device as records
};

TEST_F(GLPixelsRecords, PlainSpritesWrittenAsRecordsLandAsTheirQuads) {
  const GR_Texture texture =
      Texture(16, 16, [](int i, int j) { return TexelColour(i % 4, j % 4) ^ (i * 0x00010305u) ^ (j << 20); });
  std::vector<Sprite> plain;
  for (int k = 0; k < 12; ++k) {
    const float i0 = float(k % 5), j0 = float(k % 3), w = float(4 + k % 9), h = float(3 + k % 7);
    plain.push_back({float(k % 4) * 15.25f + 0.5f * float(k % 2), float(k / 4) * 14.75f + 0.125f, i0, j0, i0 + w,
                     j0 + h, w, h, 0xC0FF8040u});
  }
  std::vector<Sprite> secondColour = plain, secondDepth = plain, enlarged = plain;
  for (size_t k = plain.size() / 2; k < plain.size(); k += 2) secondColour[k].argb = 0xFF40FF80u;
  for (size_t k = plain.size() / 2; k < plain.size(); ++k) secondDepth[k].z = 0.5f;
  enlarged[9].w *= 1.5f;
  const std::vector<RecordsCase> cases = {
      {"one colour and depth", plain, nullptr, 1},
      {"a second colour", secondColour, nullptr, 0},
      {"a second depth", secondDepth, nullptr, 0},
      {"a picture drawn larger than stored", enlarged, nullptr, 0},
      {"a quad of another draw between", plain,
       [](GR_Texture t) {
         GR_VertexTextured* v = GR_Batch_AllocQuad(t);
         ASSERT_NE(v, nullptr);
         const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
         GR_WriteBoxQuad(v, 40.5f, 30, 52.5f, 46, 0, white, 0, 0, 0.75f, 1);
       },
       0},
      {"the last quad's room given back", plain, [](GR_Texture) { GR_Batch_Unreserve(4); }, 0},
      {"a state changed between", plain, [](GR_Texture) { GR_SetTextureInterpolation(true); }, 2},
  };
  for (const RecordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = [&](int method) {
      GR_SetNewStyleGame(true);  // 2D drawing keeps its depth
      GR_Batch_SetVertexBufferMethod(method);
      GR_SetTextureInterpolation(false);
      GR_D3D_Clear(kBackground, 1.0f, 7);
      for (size_t k = 0; k < c.sprites.size(); ++k) {
        if (k == c.sprites.size() / 2 && c.between) c.between(texture);
        DrawSprite(texture, c.sprites[k]);
      }
      GR_Batch_Flush();
      GR_D3D_SetDepth(0);
      GR_SetNewStyleGame(false);
      std::vector<uint32_t> pixels(64 * 48);
      EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, pixels.data()));
      return pixels;
    };
    const int64_t before = GR_Batch_RecordBatchesDrawn();
    const std::vector<uint32_t> records = frame(GR_VB_METHOD_RING);
    EXPECT_EQ(GR_Batch_RecordBatchesDrawn() - before, c.recordBatches);
    const std::vector<uint32_t> quads = frame(GR_VB_METHOD_SYSTEM_MEMORY);  // drawn as written
    GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
    ASSERT_NE(records[size_t(1 * 64 + 1)], EngineOf(kBackground) | 0xFF000000u) << "nothing drawn";
    ExpectSameFrames(records, quads);
  }
  GR_SetTextureInterpolation(false);
  device->ReleaseTexture(texture);
}

}  // namespace
