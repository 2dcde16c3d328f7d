#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/sprite.h"

namespace {

// Lays out a small file: an 8-byte head, the "SPRT" body, then texture-page
// entries and names (outside the chunk, as in a real file).
class SpriteFile {
 public:
  struct Entry {
    std::string name = "spr";
    int32_t width = 10, height = 3;
    int32_t left = 1, right = 8, bottom = 2, top = 0;
    int32_t bboxMode = 0, collisionKind = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    int32_t frames = 2;              // -1: the extended layout
    std::vector<uint32_t> extended;  // words after the -1 (version, kind, ...)
    std::vector<int> pages;          // page-entry index per frame, -1 none
    int32_t frameCountWord = -1;     // written before the page offsets when >= 0
    int32_t maskCount = 1;
    std::vector<uint8_t> masks;  // packed mask bytes
  };

  // Builds the file; `slots` may hold nulls (empty slots).
  void Build(const std::vector<const Entry*>& slots) {
    bytes.assign(8, 0);
    bodyOffset = uint32_t(bytes.size());
    U32(uint32_t(slots.size()));
    const size_t table = bytes.size();
    for (size_t i = 0; i < slots.size(); ++i) U32(0);
    std::vector<std::pair<size_t, const Entry*>> namePatches;
    std::vector<std::pair<size_t, int>> pagePatches;
    for (size_t i = 0; i < slots.size(); ++i) {
      const Entry* e = slots[i];
      if (e == nullptr) continue;
      Put(table + 4 * i, uint32_t(bytes.size()));
      entryOffsets.push_back(uint32_t(bytes.size()));
      namePatches.emplace_back(bytes.size(), e);
      U32(0);
      for (int32_t v : {e->width, e->height, e->left, e->right, e->bottom, e->top, 1, 0, 1, e->bboxMode,
                        e->collisionKind, e->xOrigin, e->yOrigin, e->frames}) {
        U32(uint32_t(v));
      }
      for (uint32_t w : e->extended) U32(w);
      if (e->frameCountWord >= 0) U32(uint32_t(e->frameCountWord));
      for (int page : e->pages) {
        pagePatches.emplace_back(bytes.size(), page);
        U32(0);
      }
      U32(uint32_t(e->maskCount));
      bytes.insert(bytes.end(), e->masks.begin(), e->masks.end());
    }
    bodyLength = uint32_t(bytes.size() - bodyOffset);
    pageOffsets.clear();
    for (int i = 0; i < 4; ++i) {
      pageOffsets.push_back(uint32_t(bytes.size()));
      for (int f = 0; f < 11; ++f) bytes.push_back(uint8_t(i * 11 + f)), bytes.push_back(0);
    }
    for (auto [at, page] : pagePatches) {
      if (page >= 0) Put(at, pageOffsets[size_t(page)]);
    }
    for (auto [at, e] : namePatches) {
      Put(at, uint32_t(bytes.size()));
      bytes.insert(bytes.end(), e->name.begin(), e->name.end());
      bytes.push_back(0);
    }
  }
  Container File() const { return Container(bytes); }
  ChunkView Body(const Container& file) const {
    return ChunkView(file, Chunk{ChunkTag("SPRT"), bodyOffset, bodyLength});
  }
  void Put(size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

  std::vector<uint8_t> bytes;
  uint32_t bodyOffset = 0, bodyLength = 0;
  std::vector<uint32_t> entryOffsets, pageOffsets;

 private:
  void U32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
};

class SpriteChunk : public ::testing::Test {
 protected:
  void TearDown() override { Sprite_ResetTable(); }
  SpriteFile::Entry Basic() {
    SpriteFile::Entry e;
    e.pages = {0, -1};
    // 10 x 3, one shared mask: rows of 2 bytes, first pixel in the top bit.
    e.masks = {0x80, 0x40, 0xFF, 0xC0, 0x00, 0x00};
    return e;
  }
};

TEST_F(SpriteChunk, ReadsSlotsNamesFramesAndPackedMasks) {
  SpriteFile f;
  SpriteFile::Entry a = Basic(), b = Basic();
  a.name = "spr_a";
  b.name = "spr_b";
  b.maskCount = 2;
  b.masks.insert(b.masks.end(), {0, 0, 0, 0, 0, 0});
  f.Build({&a, nullptr, &b});
  const Container file = f.File();
  Sprite_LoadChunk(f.Body(file), false);

  EXPECT_EQ(Sprite_GetCount(), 3);
  EXPECT_FALSE(Sprite_Exists(1));
  EXPECT_EQ(Sprite_Get(1), nullptr);
  EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
  EXPECT_STREQ(Sprite_GetName(7), "<undefined>");
  EXPECT_EQ(Sprite_Find("spr_b"), 2);
  EXPECT_EQ(Sprite_Find("nothing"), -1);

  CSprite& s = *Sprite_Get(0);
  EXPECT_STREQ(s.name, "spr_a");
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.width, 10);
  EXPECT_EQ(s.bbox.left, 1);
  EXPECT_EQ(s.bbox.top, 0);
  EXPECT_EQ(s.bbox.right, 8);
  EXPECT_EQ(s.bbox.bottom, 2);
  EXPECT_TRUE(s.precise);
  EXPECT_FALSE(s.rotatedRect);
  ASSERT_EQ(s.numFrames, 2);
  EXPECT_EQ(s.pageEntries[0], f.pageOffsets[0]);
  EXPECT_EQ(s.pageEntries[1], 0u);
  const TexturePageEntry entry = TexturePageEntry_Read(file, s.pageEntries[0]);
  EXPECT_EQ(entry.sourceX, 0);
  EXPECT_EQ(entry.texturePage, 10);
  EXPECT_FALSE(s.separateMasks) << "one mask for two frames";
  EXPECT_TRUE(Sprite_Get(2)->separateMasks);

  // Masks stay packed until a test needs them.
  EXPECT_FALSE(s.masksReady);
  EXPECT_TRUE(s.PointCollision(0, BBox{0, 0, 9, 2}, 0, 0, 1, 1, 0, 0, 0));
  ASSERT_TRUE(s.masksReady);
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1,  //
                                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s.masks[0].bits, expected);
  EXPECT_FALSE(s.PointCollision(0, BBox{0, 0, 9, 2}, 0, 0, 1, 1, 0, 1, 0));
  EXPECT_TRUE(s.PointCollision(0, BBox{0, 0, 9, 2}, 0, 0, 1, 1, 0, 9, 0));
}

TEST_F(SpriteChunk, LaterEqualNamesWinAndTextureFramesWrap) {
  SpriteFile f;
  SpriteFile::Entry a = Basic();
  a.pages = {0, 1, 2, 3};
  a.frames = 4;
  a.masks.clear();
  a.maskCount = 0;
  f.Build({&a, &a});
  const Container file = f.File();
  Sprite_LoadChunk(f.Body(file), false);
  EXPECT_EQ(Sprite_Find("spr"), 1);
  EXPECT_EQ(Sprite_Get(0)->GetTexture(-1), int64_t(f.pageOffsets[3]));
  EXPECT_EQ(Sprite_Get(0)->GetTexture(5), int64_t(f.pageOffsets[1]));
  EXPECT_EQ(Sprite_Get(0)->containerMaskCount, 0);
  EXPECT_TRUE(Sprite_Get(0)->separateMasks);
  // No masks: every test that reaches the sprite collides by the box.
  EXPECT_TRUE(Sprite_Get(0)->PointCollision(0, BBox{0, 0, 9, 2}, 0, 0, 1, 1, 0, 5, 1));
}

TEST_F(SpriteChunk, FrameCountWordAndExtendedLayout) {
  SpriteFile::Entry classic = Basic();
  classic.frames = 0;
  classic.frameCountWord = 2;
  SpriteFile::Entry extendedNew = Basic();
  extendedNew.frames = -1;
  float speed = 12.5f;
  uint32_t speedBits;
  std::memcpy(&speedBits, &speed, 4);
  extendedNew.extended = {1, 0, speedBits, 1};
  extendedNew.frameCountWord = 2;
  {
    SpriteFile f;
    f.Build({&classic, &extendedNew});
    const Container file = f.File();
    Sprite_LoadChunk(f.Body(file), true);
    EXPECT_EQ(Sprite_Get(0)->numFrames, 2);
    EXPECT_EQ(Sprite_Get(1)->numFrames, 2);
    EXPECT_FLOAT_EQ(Sprite_Get(1)->playbackSpeed, 12.5f);
    EXPECT_EQ(Sprite_Get(1)->playbackSpeedType, 1);
    // The file keeps its -1: the record holds the fix.
    EXPECT_EQ(int32_t(file.U32(f.entryOffsets[1] + 56)), -1);
  }
  // Not new-style: a frame count of 0 has no count word, and the extended
  // layout has no speed words.
  SpriteFile::Entry oldClassic = Basic();
  oldClassic.frames = 0;
  oldClassic.pages.clear();
  oldClassic.maskCount = 0;
  oldClassic.masks.clear();
  SpriteFile::Entry oldExtended = oldClassic;
  oldExtended.frames = -1;
  oldExtended.extended = {1, 0};
  SpriteFile f;
  f.Build({&oldClassic, &oldExtended});
  const Container file = f.File();
  Sprite_LoadChunk(f.Body(file), false);
  EXPECT_EQ(Sprite_Get(0)->numFrames, 0);
  EXPECT_EQ(Sprite_Get(1)->numFrames, 0);
  EXPECT_FLOAT_EQ(Sprite_Get(1)->playbackSpeed, 30.0f);
  EXPECT_EQ(Sprite_Get(1)->playbackSpeedType, 0);
}

TEST_F(SpriteChunk, CullRadiusReachesTheFarCorner) {
  SpriteFile::Entry e = Basic();
  e.width = 107;
  e.height = 27;
  e.maskCount = 0;
  e.masks.clear();
  SpriteFile f;
  f.Build({&e});
  const Container file = f.File();
  Sprite_LoadChunk(f.Body(file), false);
  EXPECT_EQ(Sprite_Get(0)->cullRadius, 111);
}

// Damaged chunks are refused with a message and leave the table empty.
TEST_F(SpriteChunk, RefusesDataPastTheEndOfTheChunk) {
  const struct {
    const char* what;
    void (*damage)(SpriteFile&);
  } cases[] = {
      {"entry offset past the end", [](SpriteFile& f) { f.Put(f.bodyOffset + 4, uint32_t(f.bytes.size() + 100)); }},
      {"entry offset outside the chunk",
       [](SpriteFile& f) { f.Put(f.bodyOffset + 4, f.bodyOffset + f.bodyLength + 2); }},
      {"page entry past the end", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 60, uint32_t(f.bytes.size() - 4)); }},
      {"name past the end", [](SpriteFile& f) { f.Put(f.entryOffsets[0], uint32_t(f.bytes.size() + 8)); }},
      {"slot count too large", [](SpriteFile& f) { f.Put(f.bodyOffset, 1000000); }},
      {"frame count too large", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 56, 0x7FFFFFF0u); }},
      {"negative frame count", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 56, uint32_t(-5)); }},
      {"mask count too large", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 68, 3); }},
      {"mask count huge", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 68, 0xFFFFFFFFu); }},
      {"truncated mask block", [](SpriteFile& f) { f.bodyLength -= 2; }},
      {"negative width", [](SpriteFile& f) { f.Put(f.entryOffsets[0] + 4, uint32_t(-10)); }},
      {"unknown kind",
       [](SpriteFile& f) {
         f.Put(f.entryOffsets[0] + 56, uint32_t(-1));
         f.Put(f.entryOffsets[0] + 64, 7);
       }},
  };
  for (const auto& c : cases) {
    SpriteFile f;
    SpriteFile::Entry e = Basic();
    f.Build({&e});
    c.damage(f);
    const Container file = f.File();
    try {
      Sprite_LoadChunk(f.Body(file), false);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ContainerError& error) {
      EXPECT_FALSE(error.message.empty()) << c.what;
    }
    EXPECT_EQ(Sprite_GetCount(), 0) << c.what;
  }
}

}  // namespace
