// The 2D textured vertex packed into 16 bytes, or 12 when the draw has one
// colour: only draws whose vertices the packed form holds exactly pack, in
// place, and decode to the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/device.h"
#include "graphics/packed_vertices.h"
#include "graphics/pipeline.h"

namespace {

using Packed = GraphicsDevice::Packed2DVertex;
using OneColour = GraphicsDevice::Packed2DOneColourVertex;

struct Case {
  const char* name;
  float z1, u1, v1;  // the second vertex's; the first is at z 5, u 0, v 1
  uint32_t colour1;  // the second vertex's; the others' is 0x80FF2010
  bool packs;
  float u2 = 1;  // the third vertex's
};

constexpr uint32_t kColour = 0x80FF2010u;

// Packs the draw; one that does not pack must be left as it was.
bool PackOrKeep(std::vector<GR_VertexTextured>& vertices, GraphicsDevice::Packed2DForm* form) {
  const std::vector<GR_VertexTextured> before = vertices;
  const bool packed = GR_PackTextured2D(vertices.data(), int32_t(vertices.size()), form);
  if (!packed) {
    EXPECT_EQ(std::memcmp(vertices.data(), before.data(), vertices.size() * sizeof before[0]), 0) << "changed";
  }
  return packed;
}

TEST(PackedVertices, OnlyVerticesThePackedFormHoldsExactlyPack) {
  const Case cases[] = {
      {"texel edges and centres", 5, 0.5f, 0.25f + 1.0f / 4096, 0xFFFFFFFFu, true},
      {"the last coordinate it holds", 5, 65535.0f / 32768, 0, 0x01020304u, true},
      {"one colour", 5, 0.5f, 0.25f, kColour, true},
      {"one colour but for alpha", 5, 0.5f, 0.25f, kColour ^ 0x01000000u, true},
      {"one colour, another z", 6, 0.5f, 0.5f, kColour, false},
      {"another z", 6, 0.5f, 0.5f, 0xFFFFFFFFu, false},
      {"a third", 5, 1.0f / 3, 0, 0xFFFFFFFFu, false},
      {"below zero", 5, -1.0f / 32768, 0, 0xFFFFFFFFu, false},
      {"two (a repeat)", 5, 2.0f, 0, kColour, false},
      {"finer than 1/32768", 5, 1.0f / 65536, 0, 0xFFFFFFFFu, false},
      {"no number", 5, std::nanf(""), 0, 0xFFFFFFFFu, false},
      // The third vertex fails once the first two have packed, in one
      // colour and in two.
      {"one colour, then a third", 5, 0.5f, 0.25f, kColour, false, 1.0f / 3},
      {"two colours, then a third", 5, 0.5f, 0.25f, 0xFFFFFFFFu, false, 1.0f / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> vertices = {{1.5f, -2.25f, 5, kColour, 0, 1},
                                               {1e6f, 3.75f, c.z1, c.colour1, c.u1, c.v1},
                                               {-7, 8, 5, kColour, c.u2, 0}};
    const std::vector<GR_VertexTextured> before = vertices;
    GraphicsDevice::Packed2DForm form{-1, false, 0};
    ASSERT_EQ(PackOrKeep(vertices, &form), c.packs);
    if (!c.packs) continue;
    EXPECT_EQ(form.z, 5.0f);
    EXPECT_EQ(form.oneColour, c.colour1 == kColour);
    EXPECT_EQ(GR_PackedStride(form), form.oneColour ? 12u : 16u);
    for (size_t i = 0; i < before.size(); ++i) {
      const unsigned char* at = reinterpret_cast<const unsigned char*>(vertices.data()) + i * GR_PackedStride(form);
      float x, y;
      uint32_t colour = form.colour;
      uint16_t u, v;
      if (form.oneColour) {
        OneColour p;
        std::memcpy(&p, at, sizeof p);
        x = p.x, y = p.y, u = p.u, v = p.v;
      } else {
        Packed p;
        std::memcpy(&p, at, sizeof p);
        x = p.x, y = p.y, colour = p.colour, u = p.u, v = p.v;
      }
      EXPECT_EQ(x, before[i].x) << i;
      EXPECT_EQ(y, before[i].y) << i;
      EXPECT_EQ(colour, before[i].colour) << i;
      EXPECT_EQ(float(u) / 32768, before[i].u) << i;
      EXPECT_EQ(float(v) / 32768, before[i].v) << i;
    }
  }
}

// Quads of one image repeat each corner's coordinates, and the packer reuses
// a corner's last conversion: a repeat, a change and a bad value after
// repeats must each come out as a fresh conversion would.
TEST(PackedVertices, RepeatedQuadCornersPackAsTheirOwn) {
  struct Row {
    const char* name;
    float thirdQuadU;  // the third quad's first corner
    bool packs;
  };
  const Row rows[] = {
      {"the same quad three times", 0.25f, true},
      {"another corner after two repeats", 0.5f, true},
      {"zero after repeats", 0, true},
      {"a third after repeats", 1.0f / 3, false},
      {"no number after repeats", std::nanf(""), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<GR_VertexTextured> vertices;
    for (int q = 0; q < 3; ++q) {
      const float u0 = q == 2 ? row.thirdQuadU : 0.25f;
      vertices.push_back({float(q), 0, 0, kColour, u0, 0.5f});
      vertices.push_back({float(q) + 32, 0, 0, kColour, 0.375f, 0.5f});
      vertices.push_back({float(q) + 32, 32, 0, kColour, 0.375f, 0.625f});
      vertices.push_back({float(q), 32, 0, kColour, 0.25f, 0.625f});
    }
    const std::vector<GR_VertexTextured> before = vertices;
    GraphicsDevice::Packed2DForm form{-1, false, 0};
    ASSERT_EQ(PackOrKeep(vertices, &form), row.packs);
    if (!row.packs) continue;
    ASSERT_TRUE(form.oneColour);
    for (size_t i = 0; i < before.size(); ++i) {
      OneColour p;
      std::memcpy(&p, reinterpret_cast<const unsigned char*>(vertices.data()) + i * sizeof p, sizeof p);
      EXPECT_EQ(p.x, before[i].x) << i;
      EXPECT_EQ(float(p.u) / 32768, before[i].u) << i;
      EXPECT_EQ(float(p.v) / 32768, before[i].v) << i;
    }
  }
}

TEST(PackedVertices, NoVerticesDoNotPack) {
  GraphicsDevice::Packed2DForm form;
  EXPECT_FALSE(GR_PackTextured2D(nullptr, 0, &form));
}

}  // namespace
