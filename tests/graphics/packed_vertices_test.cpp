// The 2D textured vertex packed into 16 bytes: only draws whose vertices the
// packed form holds exactly pack, in place, and decode to the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/packed_vertices.h"

namespace {

using Packed = GraphicsDevice::Packed2DVertex;

struct Case {
  const char* name;
  float z1, u1, v1;  // the second vertex's; the first is at z 5, u 0, v 1
  bool packs;
};

TEST(PackedVertices, OnlyVerticesThePackedFormHoldsExactlyPack) {
  const Case cases[] = {
      {"texel edges and centres", 5, 0.5f, 0.25f + 1.0f / 4096, true},
      {"the last coordinate it holds", 5, 65535.0f / 32768, 0, true},
      {"another z", 6, 0.5f, 0.5f, false},
      {"a third", 5, 1.0f / 3, 0, false},
      {"below zero", 5, -1.0f / 32768, 0, false},
      {"two (a repeat)", 5, 2.0f, 0, false},
      {"finer than 1/32768", 5, 1.0f / 65536, 0, false},
      {"no number", 5, std::nanf(""), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> vertices = {{1.5f, -2.25f, 5, 0x80FF2010u, 0, 1},
                                               {1e6f, 3.75f, c.z1, 0xFFFFFFFFu, c.u1, c.v1},
                                               {-7, 8, 5, 0x01020304u, 1, 0}};
    const std::vector<GR_VertexTextured> before = vertices;
    float z = -1;
    ASSERT_EQ(GR_PackTextured2D(vertices.data(), int32_t(vertices.size()), &z), c.packs);
    if (!c.packs) {
      EXPECT_EQ(std::memcmp(vertices.data(), before.data(), vertices.size() * sizeof before[0]), 0) << "changed";
      continue;
    }
    EXPECT_EQ(z, 5.0f);
    const auto* packed = reinterpret_cast<const Packed*>(vertices.data());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(packed[i].x, before[i].x) << i;
      EXPECT_EQ(packed[i].y, before[i].y) << i;
      EXPECT_EQ(packed[i].colour, before[i].colour) << i;
      EXPECT_EQ(float(packed[i].u) / 32768, before[i].u) << i;
      EXPECT_EQ(float(packed[i].v) / 32768, before[i].v) << i;
    }
  }
}

TEST(PackedVertices, NoVerticesDoNotPack) {
  float z = 0;
  EXPECT_FALSE(GR_PackTextured2D(nullptr, 0, &z));
}

}  // namespace
