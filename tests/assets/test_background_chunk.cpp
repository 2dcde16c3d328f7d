// The "BGND" reader: slots, names, sizes from page entries, tile sets of
// new-style files, and data that does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/background.h"

namespace {

struct Bytes {
  std::vector<uint8_t> data;
  uint32_t Put(uint32_t v) {
    const uint32_t at = uint32_t(data.size());
    data.resize(data.size() + 4);
    std::memcpy(&data[at], &v, 4);
    return at;
  }
  void Set(uint32_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); }
};

// A file of: a word, the "bg" text at 4, a page entry (22 bytes, bounding 40 x 24), then the
// chunk: count 2, an empty slot, and one entry.
class BackgroundChunk : public ::testing::Test {
 protected:
  void Build(bool tileSet) {
    Bytes b;
    b.Put(0);
    const uint32_t name = b.Put(0x6762);  // "bg\0\0"
    const uint32_t entry22 = uint32_t(b.data.size());
    const int16_t page[11] = {0, 0, 40, 24, 0, 0, 40, 24, 40, 24, 0};
    b.data.resize(b.data.size() + 24);
    std::memcpy(&b.data[entry22], page, 22);
    chunkStart = uint32_t(b.data.size());
    b.Put(2);
    b.Put(0);
    const uint32_t slot = b.Put(0);
    b.Set(slot, uint32_t(b.data.size()));
    for (uint32_t v : {name, 1u, 0u, 1u, entry22}) b.Put(v);
    if (tileSet) {
      for (uint32_t v : {2u, 16u, 8u, 1u, 1u, 4u, 1u, 2u, 0u}) b.Put(v);
      b.Put(500), b.Put(0);  // frame length
      b.Put(3), b.Put(1);    // the tile table
    }
    file = Container(b.data);
  }
  ChunkView Body() const { return ChunkView(file, Chunk{ChunkTag("BGND"), chunkStart, file.Size() - chunkStart}); }
  void TearDown() override { Background_Reset(); }

  Container file;
  uint32_t chunkStart = 0;
};

TEST_F(BackgroundChunk, SlotsNamesAndSizes) {
  Build(false);
  Background_Load(Body(), false);
  ASSERT_EQ(Background_GetCount(), 2);
  EXPECT_FALSE(Background_Exists(0));
  EXPECT_STREQ(Background_GetName(0), "<undefined>");
  EXPECT_STREQ(Background_GetName(5), "<undefined>");
  const CBackground* b = Background_Get(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 40);
  EXPECT_EQ(b->height, 24);
  EXPECT_TRUE(b->transparent);
  EXPECT_FALSE(b->smooth);
  EXPECT_TRUE(b->preload);
  EXPECT_EQ(Background_Find("bg"), 1);
  EXPECT_EQ(Background_Find("BG"), -1);
  EXPECT_EQ(b->tileCount, 0);
}

TEST_F(BackgroundChunk, NewStyleEntriesCarryTheirTileSet) {
  Build(true);
  Background_Load(Body(), true);
  const CBackground* b = Background_Get(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->tileWidth, 16);
  EXPECT_EQ(b->tileHeight, 8);
  EXPECT_EQ(b->tileColumns, 4);
  EXPECT_EQ(b->tileCount, 2);
  EXPECT_EQ(b->frameLengthUs, 500);
  EXPECT_EQ(file.U32(b->tileTable), 3u);
}

TEST_F(BackgroundChunk, ATileTablePastTheFileIsRefused) {
  Build(true);
  std::vector<uint8_t> cut(file.Base(), file.Base() + file.Size() - 4);
  file = Container(cut);
  EXPECT_THROW(Background_Load(Body(), true), ContainerError);
  EXPECT_EQ(Background_GetCount(), 0);
}

}  // namespace
