#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/error_capture.h"
#include "world/movement.h"

namespace {

struct Pt {
  float x, y, speed;
};

CPath Make(int kind, bool closed, int precision, std::vector<Pt> points) {
  CPath path;
  path.SetKind(kind);
  path.SetClosed(closed);
  path.SetPrecision(precision);
  for (const Pt& p : points) path.AddPoint(p.x, p.y, p.speed);
  return path;
}

void ExpectComputed(const CPath& path, const std::vector<Pt>& expected) {
  const auto& computed = path.Computed();
  ASSERT_EQ(computed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(computed[i].x, expected[i].x) << "point " << i;
    EXPECT_FLOAT_EQ(computed[i].y, expected[i].y) << "point " << i;
    EXPECT_FLOAT_EQ(computed[i].speed, expected[i].speed) << "point " << i;
  }
}

TEST(Path, ClosedStraightPathRepeatsItsFirstPointAndMeasuresTheClosingSegment) {
  const CPath path = Make(0, true, 4, {{0, 0, 100}, {30, 0, 50}, {30, 40, 100}});
  ExpectComputed(path, {{0, 0, 100}, {30, 0, 50}, {30, 40, 100}, {0, 0, 100}});
  EXPECT_FLOAT_EQ(path.Length(), 120);
  // 30 and 40 at an average speed factor of 0.75, then 50 at 1.
  EXPECT_NEAR(path.Time(), 40 + 160.0 / 3 + 50, 1e-3);
}

TEST(Path, PositionsAlongAStraightPath) {
  const CPath path = Make(0, true, 4, {{0, 0, 100}, {30, 0, 50}, {30, 40, 100}});
  const struct {
    float fraction, x, y, speed;
  } cases[] = {
      {-0.5f, 0, 0, 100},    {0, 0, 0, 100},          {0.125f, 15, 0, 75}, {0.25f, 30, 0, 50},
      {0.5f, 30, 30, 87.5f}, {0.9f, 7.2f, 9.6f, 100}, {1, 0, 0, 100},      {3, 0, 0, 100},
  };
  for (const auto& c : cases) {
    float x, y, speed;
    path.GetPosition(c.fraction, &x, &y, &speed);
    EXPECT_NEAR(x, c.x, 1e-4) << c.fraction;
    EXPECT_NEAR(y, c.y, 1e-4) << c.fraction;
    EXPECT_NEAR(speed, c.speed, 1e-4) << c.fraction;
    EXPECT_FLOAT_EQ(path.GetX(c.fraction), x);
    EXPECT_FLOAT_EQ(path.GetY(c.fraction), y);
    EXPECT_FLOAT_EQ(path.GetSpeed(c.fraction), speed);
  }
}

TEST(Path, SmoothSubdivisionByPrecision) {
  const std::vector<Pt> corner = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
  ExpectComputed(Make(1, false, 0, corner), {{0, 0, 100}, {100, 100, 100}});
  ExpectComputed(Make(1, false, 1, corner), {{0, 0, 100}, {87.5f, 12.5f, 100}, {100, 100, 100}});
  ExpectComputed(Make(1, false, 2, corner),
                 {{0, 0, 100}, {71.875f, 3.125f, 100}, {87.5f, 12.5f, 100}, {96.875f, 28.125f, 100}, {100, 100, 100}});
  // Short curves (control within 4 pixels) stop subdividing early.
  ExpectComputed(Make(1, false, 8, {{0, 0, 100}, {2, 0, 100}, {2, 2, 100}}),
                 {{0, 0, 100}, {1.75f, 0.25f, 100}, {2, 2, 100}});
}

TEST(Path, SmoothPathsOfFewPoints) {
  ExpectComputed(Make(1, false, 4, {{5, 6, 100}, {50, 60, 20}}), {{5, 6, 100}, {50, 60, 20}});
  ExpectComputed(Make(1, false, 4, {{5, 6, 70}}), {{5, 6, 70}, {5, 6, 70}});
  // A closed curve that yields no point computes nothing.
  const CPath empty = Make(1, true, 0, {{0, 0, 100}, {50, 0, 100}, {50, 50, 100}});
  EXPECT_TRUE(empty.Computed().empty());
  EXPECT_FLOAT_EQ(empty.Length(), 0);
  float x, y, s;
  empty.GetPosition(0.5f, &x, &y, &s);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(s, 100);
}

TEST(Path, ClosedSmoothPathEndsWhereItStarts) {
  const CPath path = Make(1, true, 3, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}});
  const auto& computed = path.Computed();
  ASSERT_GE(computed.size(), 2u);
  EXPECT_FLOAT_EQ(computed.back().x, computed.front().x);
  EXPECT_FLOAT_EQ(computed.back().y, computed.front().y);
  // Every computed point lies inside the control polygon's box.
  for (const auto& p : computed) {
    EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
  }
}

TEST(Path, EdgeCases) {
  const CPath same = Make(0, false, 4, {{7, 8, 100}, {7, 8, 100}, {7, 8, 100}});
  EXPECT_FLOAT_EQ(same.GetX(0.5f), 7);
  EXPECT_FLOAT_EQ(same.GetY(0.5f), 8);

  const CPath still = Make(0, false, 4, {{0, 0, 0}, {10, 0, 0}});
  EXPECT_TRUE(std::isinf(still.Time()));

  CPath path = Make(1, false, 4, {{0, 0, 100}});
  path.SetKind(2);
  EXPECT_EQ(path.Kind(), 0);
  path.SetPrecision(20);
  EXPECT_EQ(path.Precision(), 8);
  const PathPoint missing = path.GetPoint(5);
  EXPECT_EQ(missing.x, 0);
  EXPECT_EQ(missing.speed, 1);
}

TEST(Path, Editing) {
  CPath path = Make(0, false, 4, {{0, 0, 100}, {10, 0, 100}});
  path.InsertPoint(1, 5, 5, 100);
  path.InsertPoint(9, 1, 1, 1);  // ignored
  EXPECT_EQ(path.Count(), 3);
  EXPECT_FLOAT_EQ(path.GetPoint(1).y, 5);
  path.DeletePoint(0);
  EXPECT_FLOAT_EQ(path.GetPoint(0).x, 5);
  path.Reverse();
  EXPECT_FLOAT_EQ(path.GetPoint(0).x, 10);
  path.Append(path);
  EXPECT_EQ(path.Count(), 4);

  CPath square = Make(0, true, 4, {{0, 0, 100}, {10, 0, 100}, {10, 20, 100}});
  float cx, cy;
  square.GetCentre(&cx, &cy);
  EXPECT_FLOAT_EQ(cx, 5);
  EXPECT_FLOAT_EQ(cy, 10);
  square.Mirror();
  EXPECT_FLOAT_EQ(square.GetPoint(0).x, 10);
  square.Flip();
  EXPECT_FLOAT_EQ(square.GetPoint(0).y, 20);
  square.Rescale(2, 1);
  EXPECT_FLOAT_EQ(square.GetPoint(0).x, 15);
  CPath arm = Make(0, false, 4, {{0, 0, 100}, {10, 0, 100}});
  arm.Rotate(90);  // counter-clockwise on a y-down screen, about the centre (5, 0)
  EXPECT_NEAR(arm.GetPoint(1).x, 5, 1e-4);
  EXPECT_NEAR(arm.GetPoint(1).y, -5, 1e-4);
}

// --- The table and the chunk ------------------------------------------------

// A file holding a PATH chunk: count, entry offsets, entries, names.
struct PathFile {
  std::vector<uint8_t> bytes;
  void U32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  void F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Put(size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
};

class PathTable : public ::testing::Test {
 protected:
  void TearDown() override { Path_FreeAll(); }
  // Two paths and a hole: "path_a" (straight, 2 points), hole, "path_b" (smooth, closed).
  Container Build(int32_t badCount = -2) {
    PathFile f;
    f.U32(0);  // a "FORM" header stand-in: offsets never reach 0
    f.U32(0);
    const size_t body = f.bytes.size();
    f.U32(3);
    const size_t slots = f.bytes.size();
    for (int i = 0; i < 3; ++i) f.U32(0);
    const size_t a = f.bytes.size();
    f.U32(0);  // name
    f.U32(0);
    f.U32(0);
    f.U32(4);
    f.U32(badCount == -2 ? 2 : uint32_t(badCount));
    f.F32(0), f.F32(0), f.F32(100), f.F32(10), f.F32(0), f.F32(100);
    const size_t b = f.bytes.size();
    f.U32(0);
    f.U32(1);
    f.U32(1);
    f.U32(2);
    f.U32(1);
    f.F32(5), f.F32(5), f.F32(100);
    const size_t nameA = f.bytes.size();
    for (char c : std::string("path_a")) f.bytes.push_back(uint8_t(c));
    f.bytes.push_back(0);
    const size_t nameB = f.bytes.size();
    for (char c : std::string("path_b")) f.bytes.push_back(uint8_t(c));
    f.bytes.push_back(0);
    f.Put(slots, uint32_t(a));
    f.Put(slots + 8, uint32_t(b));
    f.Put(a, uint32_t(nameA));
    f.Put(b, uint32_t(nameB));
    bodyOffset = uint32_t(body);
    bodyLength = uint32_t(f.bytes.size() - body);
    return Container(f.bytes);
  }
  uint32_t bodyOffset = 0, bodyLength = 0;
};

TEST_F(PathTable, ReadsTheChunkWithHoles) {
  const Container file = Build();
  Path_ReadChunk(ChunkView(file, Chunk{ChunkTag("PATH"), bodyOffset, bodyLength}));
  EXPECT_EQ(Path_Count(), 3);
  EXPECT_TRUE(Path_Exists(0));
  EXPECT_FALSE(Path_Exists(1));
  EXPECT_STREQ(Path_Name(1), "<undefined>");
  EXPECT_STREQ(Path_Name(9), "<undefined>");
  EXPECT_EQ(Path_Find("path_b"), 2);
  EXPECT_EQ(Path_Find("path_c"), -1);
  EXPECT_FLOAT_EQ(Path_Data(0)->Length(), 10);
  EXPECT_EQ(Path_Data(2)->Kind(), 1);
  EXPECT_TRUE(Path_Data(2)->Closed());
  EXPECT_EQ(Path_Data(2)->Precision(), 2);
}

TEST_F(PathTable, RefusesAPointCountPastTheEndOfTheFile) {
  for (int32_t count : {1000, -1}) {
    const Container file = Build(count);
    EXPECT_THROW(Path_ReadChunk(ChunkView(file, Chunk{ChunkTag("PATH"), bodyOffset, bodyLength})), ContainerError);
    EXPECT_EQ(Path_Count(), 0);
  }
}

TEST_F(PathTable, AddDeleteDuplicateAssign) {
  const int32_t a = Path_Add();
  EXPECT_EQ(a, 0);
  EXPECT_STREQ(Path_Name(a), "__newpath0");
  Path_Data(a)->AddPoint(1, 2, 100);
  EXPECT_TRUE(Path_Delete(a));
  EXPECT_FALSE(Path_Exists(a));
  EXPECT_FALSE(Path_Delete(a));
  EXPECT_EQ(Path_Add(), 1) << "slots are never reused";
  Path_Data(1)->AddPoint(3, 4, 100);
  const int32_t copy = Path_Duplicate(1);
  EXPECT_EQ(copy, 2);
  EXPECT_FLOAT_EQ(Path_Data(copy)->GetPoint(0).x, 3);
  EXPECT_EQ(Path_Duplicate(0), -1);
  EXPECT_TRUE(Path_Assign(0, 1));
  EXPECT_TRUE(Path_Exists(0));
  EXPECT_FLOAT_EQ(Path_Data(0)->GetPoint(0).y, 4);
  EXPECT_FALSE(Path_Assign(7, 1));
  ErrorCapture capture;
  EXPECT_FALSE(Path_Assign(1, 1));
  EXPECT_NE(ErrorCapture::LastReport().find("ERROR: Can not assign a path to itself!"), std::string::npos);
}

}  // namespace
