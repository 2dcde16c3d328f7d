// Reading vector data blocks: header forms and versions, gradients, masks,
// and damaged blocks (every truncation and a table of bad counts and
// indices) that must fail with a message and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "vector/vector_data.h"

namespace {

// Little-endian words of a block under construction.
struct Block {
  std::vector<uint8_t> bytes;
  Block& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Block& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
  }
};

// One shape (id 7) of one red square mesh, one frame placing it, no masks.
// `version` 4 writes the plain header; `counts` replaces the mesh's counts.
Block SquareBlock(int32_t version, uint32_t blob = 0, std::vector<uint32_t> counts = {},
                  std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3}) {
  Block b;
  if (version == 4) {
    b.U32(blob);
  } else {
    b.U32(0x80000000u | blob).U32(uint32_t(version));
  }
  for (uint32_t i = 0; i < (blob + 3) / 4; ++i) b.U32(0);
  b.U32(1);                       // items
  b.U32(1).U32(7);                // shape 7
  b.F32(0).F32(0).F32(0).F32(0);  // carried
  b.U32(1);                       // subshapes
  b.U32(1).U32(0).U32(1);         // fills, lines, meshes
  b.U32(1).U32(0xFF0000FFu);      // solid red, alpha 255
  b.U32(0).U32(0).U32(uint32_t(-1));
  if (counts.empty()) {
    counts = {4, 0, 2, 0, 0};
    if (version >= 5) counts.insert(counts.end(), {0, 0});
    if (version >= 6) counts.insert(counts.end(), {0, 0});
  }
  for (uint32_t c : counts) b.U32(c);
  for (float v : {0.f, 0.f, 400.f, 0.f, 400.f, 400.f, 0.f, 400.f}) b.F32(v);
  for (uint32_t i : triangles) b.U32(i);
  b.U32(0).U32(1);                                         // header word, frames
  b.F32(0).F32(400).F32(0).F32(400).U32(0).U32(0).U32(0);  // bounds, masks
  b.U32(1).F32(0).F32(400).F32(0).F32(400);                // one object
  for (uint32_t w : {1u, 0u, 1u, 0u, 256u, 256u, 256u, 256u, 0u, 0u, 0u, 0u}) b.U32(w);
  for (int i = 0; i < 4; ++i) b.F32(0);
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) b.F32(v);
  b.U32(0).U32(0).U32(0);
  return b;
}

TEST(VectorData, HeaderFormsAndVersions) {
  struct Case {
    int32_t version;
    uint32_t blob;
  };
  for (const Case c : {Case{4, 0}, Case{4, 16}, Case{5, 0}, Case{6, 16}}) {
    SCOPED_TRACE(c.version);
    const Block b = SquareBlock(c.version, c.blob);
    VectorSpriteData data;
    ASSERT_NO_THROW(VectorData_Read(b.bytes.data(), b.bytes.size(), data));
    EXPECT_EQ(data.version, c.version);
    EXPECT_EQ(data.jpegTables.size(), c.blob);
    ASSERT_EQ(data.items.size(), 1u);
    EXPECT_EQ(data.FindItem(7), &data.items[0]);
    EXPECT_EQ(data.FindItem(8), nullptr);
    const VectorMesh& mesh = data.items[0].subshapes[0].meshes[0];
    EXPECT_EQ(mesh.fillTriangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(data.items[0].subshapes[0].fills[0].colour, 0xFFFF0000u);  // bytes R, G, B, A as ARGB
    EXPECT_FLOAT_EQ(data.bounds[1], 20.0f);                              // stored units to pixels
    ASSERT_EQ(data.frames.size(), 1u);
    EXPECT_EQ(data.frames[0].objects[0].depth, 1);
  }
}

TEST(VectorData, EveryTruncationFailsWithAMessage) {
  const Block b = SquareBlock(6, 8);
  for (size_t length = 0; length < b.bytes.size(); ++length) {
    // A copy of exactly that length, so ASan sees any read past it.
    const std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + ptrdiff_t(length));
    VectorSpriteData data;
    EXPECT_THROW(VectorData_Read(cut.data(), cut.size(), data), VectorDataError) << length;
  }
}

TEST(VectorData, CountsAndIndicesThatDoNotFitAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> triangles;
    const char* message;
  };
  const Case cases[] = {
      {"a huge vertex count", {0x40000000u, 0, 2, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 2, 3}, "fill vertices"},
      {"a triangle naming vertex 4 of 4", {4, 0, 2, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 0, 2, 4}, "fill triangles"},
      {"a fringe edge with no fringe vertex", {4, 0, 1, 0, 0, 1, 0, 0, 0}, {0, 1, 2, 0, 2, 3}, "fill fringe edges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Block b = SquareBlock(6, 0, c.counts, c.triangles);
    VectorSpriteData data;
    try {
      VectorData_Read(b.bytes.data(), b.bytes.size(), data);
      ADD_FAILURE() << "accepted";
    } catch (const VectorDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Words of a good block replaced by random, huge or negative values read
// or are refused with a message, never more: ASan watches every read.
TEST(VectorData, DamagedBlocksReadOrAreRefused) {
  std::mt19937 random(35);
  const Block good = SquareBlock(6, 8);
  const uint32_t values[] = {0, 1, 3, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes = good.bytes;
    for (int k = 0; k < 2; ++k) {
      const size_t word = random() % (bytes.size() / 4);
      const uint32_t v = random() % 2 ? values[random() % 7] : uint32_t(random());
      std::memcpy(bytes.data() + 4 * word, &v, 4);
    }
    VectorSpriteData data;
    try {
      VectorData_Read(bytes.data(), bytes.size(), data);
    } catch (const VectorDataError& e) {
      EXPECT_NE(std::string(e.what()).find("vector sprite data: "), std::string::npos);
    }
  }
}

TEST(VectorGradient, SamplesBlendBetweenStops) {
  VectorFill fill;
  fill.type = VECTOR_FILL_GRADIENT;
  EXPECT_EQ(VectorGradient_Sample(fill, 10), 0u);  // no stops
  fill.stops = {{0, 0xFF000000u}, {255, 0x80FFFFFFu}};
  // Each channel (c0 * 128) / 256 + (c1 * 128) / 256 at ratio 128.
  const uint32_t mixed = (0xFFu * 128) / 256 + (0x80u * 128) / 256;
  const uint32_t rgb = (0xFFu * 128) / 256;
  EXPECT_EQ(VectorGradient_Sample(fill, 128), mixed << 24 | rgb << 16 | rgb << 8 | rgb);
  EXPECT_EQ(VectorGradient_Sample(fill, -5), 0xFF000000u);   // clamped to the first
  EXPECT_EQ(VectorGradient_Sample(fill, 999), 0x80FFFFFFu);  // and to the last
  fill.stops = {{100, 0xFF112233u}, {200, 0xFF445566u}};
  EXPECT_EQ(VectorGradient_Sample(fill, 50), 0xFF112233u);   // below the first stop
  EXPECT_EQ(VectorGradient_Sample(fill, 250), 0xFF445566u);  // past the last
}

}  // namespace
