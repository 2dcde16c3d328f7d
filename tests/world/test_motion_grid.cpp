#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

#include "world/motion_grid.h"
#include "world/movement.h"
#include "world/world_run.h"

namespace {

class MotionGrid : public ::testing::Test {
 protected:
  void TearDown() override { MPGrid_FreeAll(); }

  // Fewest steps between two cells over free cells, by an independent
  // breadth-first search; `diagonals` allows diagonal steps whose two side
  // cells are free. -1 when unreachable.
  static int Distance(const CGrid& grid, int hs, int vs, int hg, int vg, bool diagonals) {
    std::vector<int> dist(size_t(grid.hcells * grid.vcells), -1);
    auto free = [&](int h, int v) { return grid.Inside(h, v) && grid.Cell(h, v) == 0; };
    std::deque<std::pair<int, int>> queue{{hs, vs}};
    dist[size_t(hs * grid.vcells + vs)] = 0;
    while (!queue.empty()) {
      auto [h, v] = queue.front();
      queue.pop_front();
      if (h == hg && v == vg) return dist[size_t(h * grid.vcells + v)];
      for (int dh = -1; dh <= 1; ++dh) {
        for (int dv = -1; dv <= 1; ++dv) {
          if ((dh == 0) == (dv == 0) && !(dh != 0 && dv != 0 && diagonals)) continue;
          const int nh = h + dh, nv = v + dv;
          if (!free(nh, nv)) continue;
          if (dh != 0 && dv != 0 && !(free(h + dh, v) && free(h, v + dv))) continue;
          int& d = dist[size_t(nh * grid.vcells + nv)];
          if (d >= 0) continue;
          d = dist[size_t(h * grid.vcells + v)] + 1;
          queue.emplace_back(nh, nv);
        }
      }
    }
    return -1;
  }

  static void ExpectClean(const CGrid& grid) {
    for (int32_t cell : grid.cells) ASSERT_TRUE(cell == 0 || cell == -1);
  }
};

TEST_F(MotionGrid, PathLengthsMatchAnIndependentSearch) {
  std::mt19937 rng(2024);
  int found = 0;
  for (int round = 0; round < 300; ++round) {
    const int hcells = 3 + int(rng() % 20), vcells = 3 + int(rng() % 20);
    const int id = MPGrid_Create(16, 8, hcells, vcells, 10, 6);
    CGrid& grid = *MPGrid_Get(id);
    const int density = int(rng() % 45);
    for (int h = 0; h < hcells; ++h) {
      for (int v = 0; v < vcells; ++v) {
        if (int(rng() % 100) < density) MPGrid_AddCell(id, h, v);
      }
    }
    for (int trial = 0; trial < 10; ++trial) {
      const int xs = 16 + int(rng() % (hcells * 10)), ys = 8 + int(rng() % (vcells * 6));
      const int xg = 16 + int(rng() % (hcells * 10)), yg = 8 + int(rng() % (vcells * 6));
      const int hs = (xs - 16) / 10, vs = (ys - 8) / 6, hg = (xg - 16) / 10, vg = (yg - 8) / 6;
      for (bool diagonals : {false, true}) {
        CPath path;
        const bool ok = MPGrid_Path(id, &path, xs, ys, xg, yg, diagonals);
        ExpectClean(grid);
        const bool endsFree = grid.Cell(hs, vs) == 0 && grid.Cell(hg, vg) == 0;
        const int straight = endsFree ? Distance(grid, hs, vs, hg, vg, false) : -1;
        const int diagonal = endsFree ? Distance(grid, hs, vs, hg, vg, true) : -1;
        ASSERT_EQ(ok, diagonal >= 0) << "round " << round;
        if (!ok) continue;
        ++found;
        ASSERT_EQ(path.Kind(), 0);
        ASSERT_FALSE(path.Closed());
        EXPECT_EQ(path.GetPoint(0).x, xs);
        EXPECT_EQ(path.GetPoint(0).y, ys);
        EXPECT_EQ(path.GetPoint(path.Count() - 1).x, xg);
        EXPECT_EQ(path.GetPoint(path.Count() - 1).y, yg);
        const int steps = (hs == hg && vs == vg) ? 0 : path.Count() - 1;
        if (!diagonals) {
          ASSERT_EQ(steps, straight) << "round " << round;
        } else {
          // Diagonals never lengthen a route and never beat the best route
          // that keeps off forbidden corners.
          ASSERT_GE(steps, diagonal);
          ASSERT_LE(steps, straight);
        }
        // Each step goes to a neighbouring free cell, never squeezing
        // diagonally between forbidden cells.
        int ph = hs, pv = vs;
        for (int i = 1; i + 1 < path.Count(); ++i) {
          const int h = (int(path.GetPoint(i).x) - 16) / 10, v = (int(path.GetPoint(i).y) - 8) / 6;
          EXPECT_EQ(path.GetPoint(i).x, 16 + h * 10 + 5);
          EXPECT_EQ(path.GetPoint(i).y, 8 + v * 6 + 3);
          ASSERT_EQ(grid.Cell(h, v), 0);
          const int dh = h - ph, dv = v - pv;
          ASSERT_TRUE(std::abs(dh) <= 1 && std::abs(dv) <= 1 && (dh != 0 || dv != 0));
          if (dh != 0 && dv != 0) {
            ASSERT_TRUE(diagonals);
            ASSERT_EQ(grid.Cell(ph + dh, pv), 0);
            ASSERT_EQ(grid.Cell(ph, pv + dv), 0);
          }
          ph = h;
          pv = v;
        }
      }
    }
    MPGrid_Destroy(id);
  }
  EXPECT_GT(found, 500);
}

TEST_F(MotionGrid, StartOrGoalOffTheGridGivesFalseAndMarksNothing) {
  const int id = MPGrid_Create(100, 100, 5, 5, 10, 10);
  CGrid& grid = *MPGrid_Get(id);
  MPGrid_AddCell(id, 2, 2);
  const std::vector<int32_t> before = grid.cells;
  CPath path;
  path.AddPoint(1, 2, 100);
  const int points[][4] = {
      {99, 120, 120, 120},  {120, 99, 120, 120},  {150, 120, 120, 120},
      {120, 150, 120, 120}, {120, 120, 150, 120}, {120, 120, 99, 99},
  };
  for (const auto& p : points) {
    EXPECT_FALSE(MPGrid_Path(id, &path, p[0], p[1], p[2], p[3], true));
    EXPECT_EQ(grid.cells, before);
    EXPECT_EQ(path.Count(), 1) << "the path is left as it was";
  }
  // A start or goal in a forbidden cell is refused the same way.
  EXPECT_FALSE(MPGrid_Path(id, &path, 125, 125, 101, 101, false));
  EXPECT_EQ(grid.cells, before);
  EXPECT_FALSE(MPGrid_Path(id, nullptr, 101, 101, 141, 141, false));
  EXPECT_FALSE(MPGrid_Path(7, &path, 101, 101, 141, 141, false));
}

TEST_F(MotionGrid, SameCellGivesStartAndGoal) {
  const int id = MPGrid_Create(0, 0, 3, 3, 10, 10);
  CPath path;
  ASSERT_TRUE(MPGrid_Path(id, &path, 11, 12, 18, 17, false));
  ASSERT_EQ(path.Count(), 2);
  EXPECT_EQ(path.GetPoint(0).x, 11);
  EXPECT_EQ(path.GetPoint(1).y, 17);
  EXPECT_EQ(path.GetPoint(1).speed, 100);
}

TEST_F(MotionGrid, EnclosedGoalGivesFalseAndLeavesNoMarks) {
  const int id = MPGrid_Create(0, 0, 5, 5, 1, 1);
  for (int h = 1; h <= 3; ++h) {
    for (int v = 1; v <= 3; ++v) {
      if (h != 2 || v != 2) MPGrid_AddCell(id, h, v);
    }
  }
  CPath path;
  EXPECT_FALSE(MPGrid_Path(id, &path, 0, 0, 2, 2, true));
  ExpectClean(*MPGrid_Get(id));
}

TEST_F(MotionGrid, CornerTouchingCellsBlockTheDiagonal) {
  const int id = MPGrid_Create(0, 0, 2, 2, 1, 1);
  MPGrid_AddCell(id, 1, 0);
  MPGrid_AddCell(id, 0, 1);
  CPath path;
  EXPECT_FALSE(MPGrid_Path(id, &path, 0, 0, 1, 1, true));
  MPGrid_ClearCell(id, 1, 0);
  EXPECT_TRUE(MPGrid_Path(id, &path, 0, 0, 1, 1, true));
  EXPECT_EQ(path.Count(), 3) << "around the corner through (1, 0)";
}

TEST_F(MotionGrid, CellsAndRectangles) {
  const int id = MPGrid_Create(10, 20, 4, 3, 8, 8);
  EXPECT_EQ(MPGrid_GetCell(id, 4, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(id, -1, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(id + 1, 0, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(id, 3, 2), 0);
  MPGrid_AddRectangle(id, 30, 40, 18, 21);  // corners in either order
  std::vector<int32_t> first = MPGrid_Get(id)->cells;
  MPGrid_ClearAll(id);
  MPGrid_AddRectangle(id, 18, 21, 30, 40);
  EXPECT_EQ(MPGrid_Get(id)->cells, first);
  for (int h = 0; h < 4; ++h) {
    for (int v = 0; v < 3; ++v) EXPECT_EQ(MPGrid_GetCell(id, h, v), (h >= 1 && h <= 2 && v <= 2) ? -1 : 0);
  }
  // Truncation toward zero: ending less than a cell left of the grid still
  // touches the first column.
  MPGrid_ClearAll(id);
  MPGrid_AddRectangle(id, 0, 20, 5, 20);
  EXPECT_EQ(MPGrid_GetCell(id, 0, 0), -1);
  MPGrid_ClearRectangle(id, -100, -100, 1000, 1000);
  EXPECT_EQ(MPGrid_GetCell(id, 0, 0), 0);
}

TEST_F(MotionGrid, DestroyedSlotsAreReused) {
  const int a = MPGrid_Create(0, 0, 1, 1, 1, 1);
  const int b = MPGrid_Create(0, 0, 1, 1, 1, 1);
  EXPECT_EQ(b, a + 1);
  MPGrid_Destroy(a);
  EXPECT_EQ(MPGrid_Get(a), nullptr);
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 1, 1), a);
}

TEST_F(MotionGrid, LargeSearchesGrowTheSharedQueue) {
  // From the middle with diagonals the search front is a square whose edge
  // soon holds more cells than the queue's first 4096 places.
  const int id = MPGrid_Create(0, 0, 1100, 1100, 1, 1);
  CPath path;
  ASSERT_TRUE(MPGrid_Path(id, &path, 550, 550, 0, 0, true));
  EXPECT_EQ(path.Count() - 1, 550);
  ASSERT_TRUE(MPGrid_Path(id, &path, 0, 0, 40, 30, false));
  EXPECT_EQ(path.Count() - 1, 70);
}

}  // namespace
