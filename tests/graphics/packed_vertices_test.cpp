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

struct PackCase {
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
  const PackCase cases[] = {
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
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> vertices = {
        {1.5f, -2.25f, 5, kColour, 0, 1}, {1e6f, 3.75f, c.z1, c.colour1, c.u1, c.v1}, {-7, 8, 5, kColour, c.u2, 0}};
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

// Quad lists of sprites drawn unturned at their size pack one record a
// quad; any other quad leaves the whole list as it was (the second quad's
// fault found after the first was packed, to undo).
struct RectCase {
  const char* name;
  float x0, y0, x1, y1, u0, v0, u1, v1;  // the second quad's corners; texels of a 64 x 32 texture
  uint32_t colour = kColour;
  bool packs = true;
  bool turned = false;  // its top-right corner moved down a pixel
  float z = 5;
  void (*change)(GR_VertexTextured* quad) = nullptr;  // then made to one corner
};

// An unmirrored sprite quad at z 5 over (x0, y0)-(x1, y1), showing texels
// (u0, v0)-(u1, v1) of a 64 x 32 texture.
void AddBoxQuad(std::vector<GR_VertexTextured>& v, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                float v1, uint32_t colour = kColour) {
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int k = 0; k < 4; ++k) v.push_back({xs[k], ys[k], 5, colour, us[k] / 64, vs[k] / 32});
}

// Whether some rectangle's texel columns start half a unit past a whole x
// (the first quad's at 2 from texel 8 never do).
TEST(PackedVertices, RectanglesTellWhetherTexelColumnsStartOnHalfUnits) {
  const struct {
    const char* name;
    float x0, u0;  // the second quad's left edge and its first texel, of 64
    bool half;
  } cases[] = {
      {"at a half", 10.5f, 0, true},
      {"at a quarter", 10.25f, 0, false},
      {"whole", 10, 3, false},
      {"whole, from half a texel", 10, 0.5f, true},
      {"at a quarter, from a quarter texel", 3.75f, 0.25f, true},
      {"far out, at a half", 1000.5f, 7, true},
      {"left of 0, at a half", -20.5f, 3, true},
      {"left of 0, whole", -21, 3, false},
      {"far out, a float's step off a half", 1000.5f + 1.0f / 16384, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> v;
    for (const auto& [x0, u0] : {std::pair{2.0f, 8.0f}, {c.x0, c.u0}}) {
      const float xs[4] = {x0, x0 + 8, x0 + 8, x0}, ys[4] = {2, 2, 6, 6}, us[4] = {u0, u0 + 8, u0 + 8, u0};
      const float vs[4] = {4, 4, 8, 8};
      for (int k = 0; k < 4; ++k) v.push_back({xs[k], ys[k], 5, kColour, us[k] / 64, vs[k] / 32});
    }
    GraphicsDevice::Packed2DForm form;
    ASSERT_TRUE(GR_PackRects2D(v.data(), int32_t(v.size()), 64, 32, &form));
    EXPECT_EQ(form.halfUnitColumns, c.half);
  }
}

TEST(PackedVertices, PlainRectanglesPackOneRecordAQuad) {
  const float nan = std::nanf("");
  const RectCase cases[] = {
      {"at its size", 10.5f, 3.25f, 26.5f, 11.25f, 0, 0, 16, 8},
      {"mirrored both ways", 26.5f, 11.25f, 10.5f, 3.25f, 0, 0, 16, 8, kColour, false},
      {"mirrored left to right", 26.5f, 3.25f, 10.5f, 11.25f, 0, 0, 16, 8, kColour, false},
      {"its texture upside down", 10.5f, 3.25f, 26.5f, 11.25f, 0, 8, 16, 0, kColour, false},
      {"a colour of its own", 10, 3, 26, 11, 0, 0, 16, 8, 0xFF00FF00u},
      {"at a place a float holds roughly", 1000.3f, 3, 1000.3f + 16, 11, 0, 0, 16, 8},
      {"enlarged", 10, 3, 27, 11, 0, 0, 16, 8, kColour, false},
      {"turned", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, true},
      {"longer than a record draws", 0, 0, 254, 8, 0, 0, 254, 8, kColour, false},
      {"a coordinate off the grid", 10, 3, 26, 11, 0, 0, 16, 8.001f, kColour, false},
      {"another z", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 6},
      {"a NaN corner", nan, 3, 26, 11, 0, 0, 16, 8, kColour, false},
      {"a corner in a colour of its own", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 5,
       [](GR_VertexTextured* q) { q[1].colour = 0xFF00FF00u; }},
      {"a corner at another z", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 5,
       [](GR_VertexTextured* q) { q[3].z = 6; }},
      {"sheared", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 5, [](GR_VertexTextured* q) { q[3].x += 1; }},
      {"its texture sheared across", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 5,
       [](GR_VertexTextured* q) { q[3].u += 1.0f / 64; }},
      {"its texture sheared down", 10, 3, 26, 11, 0, 0, 16, 8, kColour, false, false, 5,
       [](GR_VertexTextured* q) { q[1].v += 1.0f / 32; }},
      {"-0 beside 0", 0, 0, 16, 8, 0, 0, 16, 8, kColour, true, false, 5,
       [](GR_VertexTextured* q) { q[3].x = q[1].y = q[3].u = q[1].v = -0.0f; }},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> v;
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour,
                    bool turned, float z) {
      const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0 + (turned ? 1.0f : 0.0f), y1, y1};
      const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
      for (int k = 0; k < 4; ++k) v.push_back({xs[k], ys[k], z, colour, us[k] / 64, vs[k] / 32});
    };
    quad(2, 2, 10, 6, 8, 4, 16, 8, kColour, false, 5);
    quad(c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1, c.colour, c.turned, c.z);
    if (c.change != nullptr) c.change(&v[4]);
    const std::vector<GR_VertexTextured> before = v;
    GraphicsDevice::Packed2DForm form;
    ASSERT_EQ(GR_PackRects2D(v.data(), int32_t(v.size()), 64, 32, &form), c.packs);
    if (!c.packs) {
      EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof before[0]), 0) << "changed";
      continue;
    }
    EXPECT_TRUE(form.rects);
    EXPECT_EQ(form.z, 5);
    EXPECT_EQ(form.oneColour, c.colour == kColour);
    EXPECT_EQ(GR_PackedStride(form), form.oneColour ? 24u : 28u);
    EXPECT_EQ(form.largest, 16);
    for (int i = 0; i < 2; ++i) {
      GraphicsDevice::Packed2DRect r;
      std::memcpy(&r, reinterpret_cast<const unsigned char*>(v.data()) + size_t(i) * GR_PackedStride(form),
                  GR_PackedStride(form));
      const GR_VertexTextured* q = &before[size_t(i) * 4];
      EXPECT_EQ(r.left, q[0].x);
      EXPECT_EQ(r.top, q[0].y);
      EXPECT_EQ(r.right, q[2].x);
      EXPECT_EQ(r.bottom, q[2].y);
      EXPECT_EQ(float(r.u0) / 32768, q[0].u);
      EXPECT_EQ(float(r.v0) / 32768, q[0].v);
      EXPECT_EQ(float(r.u1) / 32768, q[2].u);
      EXPECT_EQ(float(r.v1) / 32768, q[2].v);
      EXPECT_EQ(form.oneColour ? form.colour : r.colour, q[0].colour);
    }
  }
  GraphicsDevice::Packed2DForm form;
  std::vector<GR_VertexTextured> three(3, GR_VertexTextured{0, 0, 0, kColour, 0, 0});
  EXPECT_FALSE(GR_PackRects2D(three.data(), 3, 64, 32, &form)) << "not a quad list";
}

// A second colour met late widens every record made before it in place:
// each record still holds its own quad, however many came first.
TEST(PackedVertices, RectanglesMetByASecondColourKeepTheirRecords) {
  constexpr int kQuads = 41;
  for (const int second : {1, 5, 6, 7, 40}) {
    SCOPED_TRACE(second);
    std::vector<GR_VertexTextured> v;
    for (int i = 0; i < kQuads; ++i) {
      const float x0 = float(i * 3), y0 = float(i % 7), x1 = x0 + 16, y1 = y0 + 8;
      const float u0 = float(i % 4) * 8, v0 = float(i % 3) * 4, u1 = u0 + 16, v1 = v0 + 8;
      AddBoxQuad(v, x0, y0, x1, y1, u0, v0, u1, v1, i < second ? kColour : 0xFF000000u + uint32_t(i));
    }
    const std::vector<GR_VertexTextured> before = v;
    GraphicsDevice::Packed2DForm form;
    ASSERT_TRUE(GR_PackRects2D(v.data(), int32_t(v.size()), 64, 32, &form));
    ASSERT_FALSE(form.oneColour);
    int wrong = 0;
    for (int i = 0; i < kQuads; ++i) {
      GraphicsDevice::Packed2DRect r;
      std::memcpy(&r, reinterpret_cast<const unsigned char*>(v.data()) + size_t(i) * sizeof r, sizeof r);
      const GR_VertexTextured* q = &before[size_t(i) * 4];
      wrong += r.left != q[0].x || r.top != q[0].y || r.right != q[2].x || r.bottom != q[2].y ||
                       float(r.u0) / 32768 != q[0].u || float(r.v0) / 32768 != q[0].v ||
                       float(r.u1) / 32768 != q[2].u || float(r.v1) / 32768 != q[2].v || r.colour != q[0].colour
                   ? 1
                   : 0;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Records written directly (GR_Batch_AllocRect) sum up as the quads they
// stand for pack: the same form, or none where those quads would not go as
// records.
TEST(PackedVertices, RecordsWrittenDirectlySumUpAsTheirQuadsPack) {
  const float nan = std::nanf("");
  const RectCase cases[] = {
      {"at its size", 10.5f, 3.25f, 26.5f, 11.25f, 0, 0, 16, 8},
      {"at a half unit from a half texel", 10.5f, 3, 26.5f, 11, 0.5f, 0, 16.5f, 8},
      {"at a place a float holds roughly", 1000.3f, 3, 1000.3f + 16, 11, 0, 0, 16, 8},
      {"the first's texels again", 40, 20, 48, 24, 8, 4, 16, 8},
      {"mirrored left to right", 26.5f, 3.25f, 10.5f, 11.25f, 0, 0, 16, 8, kColour, false},
      {"its texture upside down", 10.5f, 3.25f, 26.5f, 11.25f, 0, 8, 16, 0, kColour, false},
      {"enlarged", 10, 3, 27, 11, 0, 0, 16, 8, kColour, false},
      {"a NaN corner", nan, 3, 26, 11, 0, 0, 16, 8, kColour, false},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GR_VertexTextured> quads;
    std::vector<GraphicsDevice::Packed2DOneColourRect> records;
    auto add = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
      AddBoxQuad(quads, x0, y0, x1, y1, u0, v0, u1, v1);
      // Texels of 64 x 32 in 1/32768ths of the texture.
      records.push_back(
          {x0, y0, x1, y1, uint16_t(u0 * 512), uint16_t(v0 * 1024), uint16_t(u1 * 512), uint16_t(v1 * 1024)});
    };
    add(2, 2, 10, 6, 8, 4, 16, 8);
    add(c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1);
    GraphicsDevice::Packed2DForm packed, summed;
    ASSERT_EQ(GR_PackRects2D(quads.data(), int32_t(quads.size()), 64, 32, &packed), c.packs);
    ASSERT_EQ(GR_SummariseRects2D(records.data(), int32_t(records.size()), 64, 32, 5, kColour, &summed), c.packs);
    if (!c.packs) continue;
    EXPECT_EQ(summed.z, packed.z);
    EXPECT_EQ(summed.oneColour, packed.oneColour);
    EXPECT_EQ(summed.colour, packed.colour);
    EXPECT_EQ(summed.rects, packed.rects);
    EXPECT_EQ(summed.largest, packed.largest);
    EXPECT_EQ(summed.halfUnitColumns, packed.halfUnitColumns);
    EXPECT_EQ(summed.area, packed.area);
    EXPECT_EQ(summed.squares, packed.squares);
  }
}

// The quads records stand for, in place, are the quads they were made of.
TEST(PackedVertices, RecordsUnpackToTheQuadsTheyStandFor) {
  std::vector<GR_VertexTextured> v;
  for (int i = 0; i < 9; ++i) {
    const float x0 = float(i * 3) + 0.25f, y0 = float(i % 5), x1 = x0 + 16, y1 = y0 + 8;
    const float u0 = float(i % 4) * 8, v0 = float(i % 3) * 4;
    AddBoxQuad(v, x0, y0, x1, y1, u0, v0, u0 + 16, v0 + 8);
  }
  const std::vector<GR_VertexTextured> before = v;
  GraphicsDevice::Packed2DForm form;
  ASSERT_TRUE(GR_PackRects2D(v.data(), int32_t(v.size()), 64, 32, &form));
  ASSERT_TRUE(form.oneColour);
  GR_UnpackRects2D(v.data(), int32_t(v.size() / 4), kColour, 5);
  EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof before[0]), 0);
}

}  // namespace
