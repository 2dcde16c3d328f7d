#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/diagnostics.h"
#include "ds/containers.h"
#include "ds_test_util.h"

namespace {

using GridTest = DSTest;

Value At(const CDS_Grid& g, int x, int y) { return Value(*g.Cell(x, y)); }

void Fill(CDS_Grid* g) {
  for (int x = 0; x < g->m_width; ++x)
    for (int y = 0; y < g->m_height; ++y) {
      Value v(x * 10 + y);
      DSGrid_SetCell(g, x, y, v.get());
    }
}

TEST_F(GridTest, SizesAndBounds) {
  CDS_Grid g(3, 2);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(At(g, x, y), Value(0));
  testing::internal::CaptureStdout();
  Value one(1);
  g.ApplyAt(7, DSGRID_SET, 3, 0, one.get());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Grid 7, index out of bounds writing [3,0] - size is [3,2]"), std::string::npos);
  g.SetSize(4, 0);
  EXPECT_EQ(g.m_width, 4);
  EXPECT_EQ(g.m_cells, nullptr);
}

TEST_F(GridTest, CellOperations) {
  struct Case {
    Value cell;
    int op;
    Value value;
    Value expected;
  };
  const Case cases[] = {
      {"a", DSGRID_ADD, "b", "ab"},        {"a", DSGRID_ADD, 5, 5},
      {2, DSGRID_ADD, "x", "x"},           {"s", DSGRID_MULTIPLY, 3, "s"},
      {Value::Int32(3), DSGRID_ADD, 2, 5}, {4, DSGRID_MULTIPLY, 2.5, 10},
  };
  for (const Case& c : cases) {
    Value cell = c.cell;
    DSGrid_ApplyOp(c.op, cell.get(), c.value.get());
    EXPECT_EQ(cell, c.expected);
    EXPECT_EQ(cell.get()->Kind(), c.expected.get()->Kind());
  }
}

// Brute force: the cells of a rectangle or disk, in visiting order.
std::vector<std::pair<int, int>> BruteRect(int w, int h, int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> cells;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) && y <= std::max(y1, y2))
        cells.emplace_back(x, y);
  return cells;
}

std::vector<std::pair<int, int>> BruteDisk(int w, int h, double xm, double ym, double r) {
  std::vector<std::pair<int, int>> cells;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if ((x - xm) * (x - xm) + (y - ym) * (y - ym) <= r * r) cells.emplace_back(x, y);
  return cells;
}

TEST_F(GridTest, RegionAndDiskQueriesAgreeWithBruteForce) {
  std::mt19937 rng(7);
  const int w = 9, h = 7;
  CDS_Grid g(w, h);
  std::vector<double> values(size_t(w * h));
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const double v = double(int(rng() % 9)) - 3;
      values[size_t(x + y * w)] = v;
      Value cell(v);
      DSGrid_SetCell(&g, x, y, cell.get());
    }
  auto check = [&](const std::vector<std::pair<int, int>>& cells, Value sum, Value mean, Value max, Value min,
                   Value target, Value ex, Value vx, Value vy, const char* what) {
    double s = 0, best = 0, worst = 0;
    int fx = -1, fy = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
      const double v = values[size_t(cells[i].first + cells[i].second * w)];
      s += v;
      if (i == 0 || v > best) best = v;
      if (i == 0 || v < worst) worst = v;
      if (fx < 0 && v == target.Real()) {
        fx = cells[i].first;
        fy = cells[i].second;
      }
    }
    EXPECT_DOUBLE_EQ(sum.Real(), s) << what;
    EXPECT_DOUBLE_EQ(mean.Real(), cells.empty() ? 0 : s / double(cells.size())) << what;
    if (!cells.empty()) {
      EXPECT_EQ(max, Value(best)) << what;
      EXPECT_EQ(min, Value(worst)) << what;
    } else {
      EXPECT_TRUE(max.IsUndefined()) << what;
    }
    EXPECT_EQ(ex.Real(), fx >= 0 ? 1 : 0) << what;
    EXPECT_EQ(vx.Real(), fx) << what;
    EXPECT_EQ(vy.Real(), fy) << what;
  };
  for (int trial = 0; trial < 300; ++trial) {
    const int x1 = int(rng() % 15) - 3, y1 = int(rng() % 13) - 3, x2 = int(rng() % 15) - 3, y2 = int(rng() % 13) - 3;
    Value target(double(int(rng() % 9)) - 3);
    Value sum, mean, max, min, ex, vx, vy;
    g.GetSum(sum.get(), x1, y1, x2, y2);
    g.GetMean(mean.get(), x1, y1, x2, y2);
    g.GetMax(max.get(), x1, y1, x2, y2);
    g.GetMin(min.get(), x1, y1, x2, y2);
    g.ValueExists(ex.get(), x1, y1, x2, y2, target.get());
    g.ValueX(vx.get(), x1, y1, x2, y2, target.get());
    g.ValueY(vy.get(), x1, y1, x2, y2, target.get());
    check(BruteRect(w, h, x1, y1, x2, y2), sum, mean, max, min, target, ex, vx, vy, "rect");

    const double xm = double(int(rng() % 120)) / 10 - 1, ym = double(int(rng() % 100)) / 10 - 1;
    const double r = double(int(rng() % 50)) / 10;
    Value dsum, dmean, dmax, dmin, dex, dvx, dvy;
    g.GetDiskSum(dsum.get(), xm, ym, r);
    g.GetDiskMean(dmean.get(), xm, ym, r);
    g.GetDiskMax(dmax.get(), xm, ym, r);
    g.GetDiskMin(dmin.get(), xm, ym, r);
    g.DiskValueExists(dex.get(), xm, ym, r, target.get());
    g.DiskValueX(dvx.get(), xm, ym, r, target.get());
    g.DiskValueY(dvy.get(), xm, ym, r, target.get());
    check(BruteDisk(w, h, xm, ym, r), dsum, dmean, dmax, dmin, target, dex, dvx, dvy, "disk");

    // The area operations visit exactly the same cells.
    CDS_Grid marks(w, h);
    Value one(1);
    marks.ApplyDisk(DSGRID_ADD, xm, ym, r, one.get());
    marks.ApplyRegion(DSGRID_ADD, x1, y1, x2, y2, Value(10).get());
    const auto disk = BruteDisk(w, h, xm, ym, r);
    const auto rect = BruteRect(w, h, x1, y1, x2, y2);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        const double expect = (std::count(disk.begin(), disk.end(), std::make_pair(x, y)) ? 1 : 0) +
                              (std::count(rect.begin(), rect.end(), std::make_pair(x, y)) ? 10 : 0);
        EXPECT_EQ(marks.Cell(x, y)->real, expect);
      }
  }
}

TEST_F(GridTest, DiskEdges) {
  auto cells = [](double xm, double ym, double r) {
    CDS_Grid g(5, 5);
    Value one(1);
    g.ApplyDisk(DSGRID_SET, xm, ym, r, one.get());
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (g.Cell(x, y)->real == 1) out.emplace_back(x, y);
    return out;
  };
  EXPECT_EQ(cells(2, 2, 1), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}));
  EXPECT_EQ(cells(2, 2, 0.5), (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_TRUE(cells(2.5, 2, 0).empty());
}

TEST_F(GridTest, MixedQueriesAndWarnings) {
  CDS_Grid g(3, 1);
  Value three(3), a("a"), five(5);
  DSGrid_SetCell(&g, 0, 0, three.get());
  DSGrid_SetCell(&g, 1, 0, a.get());
  DSGrid_SetCell(&g, 2, 0, five.get());
  testing::internal::CaptureStdout();
  Value max, min;
  g.GetMax(max.get(), 0, 0, 2, 0);
  g.GetMin(min.get(), 0, 0, 2, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(max.Text(), "a");
  EXPECT_EQ(min, Value(3));
  EXPECT_NE(out.find("Warning:: ds_grid_get_max called on grid with mix"), std::string::npos);
  EXPECT_NE(out.find("Warning:: ds_grid_get_min called on grid with mix"), std::string::npos);
  CDS_Grid sums(3, 1);
  Value one(1), two("2"), i3 = Value::Int32(3);
  DSGrid_SetCell(&sums, 0, 0, one.get());
  DSGrid_SetCell(&sums, 1, 0, two.get());
  DSGrid_SetCell(&sums, 2, 0, i3.get());
  Value sum, mean, dsum;
  sums.GetSum(sum.get(), 0, 0, 2, 0);
  sums.GetMean(mean.get(), 0, 0, 2, 0);
  sums.GetDiskSum(dsum.get(), 1, 0, 1);
  EXPECT_EQ(sum, Value(6));
  EXPECT_EQ(mean, Value(1));
  EXPECT_EQ(dsum, Value(1));
}

TEST_F(GridTest, GridRegionCopiesAndResize) {
  CDS_Grid g(4, 1);
  Fill(&g);  // 0 10 20 30
  g.ApplyGridRegion(DSGRID_SET, &g, 0, 0, 2, 0, 1, 0);
  EXPECT_EQ(At(g, 1, 0), Value(0));
  EXPECT_EQ(At(g, 2, 0), Value(10));
  EXPECT_EQ(At(g, 3, 0), Value(20));
  CDS_Grid src(3, 1), dst(3, 1);
  Fill(&src);
  dst.ApplyGridRegion(DSGRID_SET, &src, 0, 0, 2, 0, -1, 0);
  EXPECT_EQ(At(dst, 0, 0), Value(10));
  EXPECT_EQ(At(dst, 1, 0), Value(20));
  CDS_Grid tall(3, 3);
  tall.ApplyGridRegion(DSGRID_SET, &src, 0, 0, 2, 0, 2, 1);
  EXPECT_EQ(At(tall, 2, 1), Value(0));
  CDS_Grid r(2, 2);
  Fill(&r);
  r.Resize(3, 1);
  EXPECT_EQ(At(r, 0, 0), Value(0));
  EXPECT_EQ(At(r, 1, 0), Value(10));
  EXPECT_EQ(At(r, 2, 0), Value(0));
}

TEST_F(GridTest, SortRowsAndShuffle) {
  CDS_Grid g(2, 4);
  const double keys[] = {3, 1, 4, 2};
  for (int y = 0; y < 4; ++y) {
    Value k(keys[y]), tag(y);
    DSGrid_SetCell(&g, 0, y, k.get());
    DSGrid_SetCell(&g, 1, y, tag.get());
  }
  g.Sort(5, 1);
  g.Sort(-1, 1);
  EXPECT_EQ(At(g, 0, 0), Value(3));
  g.Sort(0, 1);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At(g, 0, y), Value(y + 1));
  EXPECT_EQ(At(g, 1, 0), Value(1));  // rows move whole
  g.Sort(0, -1);
  EXPECT_EQ(At(g, 0, 0), Value(4));
  CDS_Grid one(1, 1);
  one.Shuffle();
  g.Shuffle();
  double total = 0;
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 4; ++y) total += g.Cell(x, y)->real;
  EXPECT_EQ(total, 10 + 6);
}

}  // namespace
