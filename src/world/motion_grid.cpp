#include "motion_grid.h"

#include <algorithm>
#include <memory>

#include "core/diagnostics.h"
#include "ds/ds.h"
#include "world/instance.h"
#include "world/movement/collision.h"
#include "world/movement/motion.h"
#include "world/world_run.h"

namespace {

// The search queue, shared by every grid and kept between searches: a ring
// of cell indices whose capacity is a power of two.
struct SearchQueue {
  std::vector<int32_t> ring;
  size_t head = 0, tail = 0, count = 0;

  void Clear() { head = tail = count = 0; }
  bool Empty() const { return count == 0; }
  void Push(int32_t cell) {
    if (ring.empty()) ring.resize(4096);
    const size_t mask = ring.size() - 1;
    if (((tail + 1) & mask) == head) Grow();
    ring[tail] = cell;
    tail = (tail + 1) & (ring.size() - 1);
    ++count;
  }
  int32_t Pop() {
    const int32_t cell = ring[head];
    head = (head + 1) & (ring.size() - 1);
    --count;
    return cell;
  }
  void Grow() {
    std::vector<int32_t> bigger(ring.size() * 2);
    for (size_t i = 0; i < count; ++i) bigger[i] = ring[(head + i) & (ring.size() - 1)];
    ring = std::move(bigger);
    head = 0;
    tail = count;
  }
};

SearchQueue& Queue() {
  static SearchQueue queue;
  return queue;
}

std::vector<std::unique_ptr<CGrid>>& Grids() {
  static std::vector<std::unique_ptr<CGrid>> grids;
  return grids;
}

// Room coordinate to cell, truncating toward zero.
int64_t CellOf(int64_t coordinate, int32_t origin, int32_t size) { return (coordinate - origin) / size; }

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight)
    : left(left),
      top(top),
      cellWidth(cellWidth),
      cellHeight(cellHeight),
      hcells(std::max(hcells, 0)),
      vcells(std::max(vcells, 0)),
      cells(size_t(this->hcells) * size_t(this->vcells), MPGRID_FREE) {}

CGrid::CellRange CGrid::RangeOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  if (cellWidth <= 0 || cellHeight <= 0) return CellRange{0, 0, -1, -1};
  // Clamped on both sides so that far-off rectangles give an empty range.
  auto first = [](int64_t cell, int32_t count) { return int32_t(std::clamp<int64_t>(cell, 0, count)); };
  auto last = [](int64_t cell, int32_t count) { return int32_t(std::clamp<int64_t>(cell, -1, count - 1)); };
  return CellRange{first(CellOf(std::min(x1, x2), left, cellWidth), hcells),
                   first(CellOf(std::min(y1, y2), top, cellHeight), vcells),
                   last(CellOf(std::max(x1, x2), left, cellWidth), hcells),
                   last(CellOf(std::max(y1, y2), top, cellHeight), vcells)};
}

void CGrid::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  const CellRange r = RangeOf(x1, y1, x2, y2);
  for (int32_t h = r.h1; h <= r.h2; ++h) {
    for (int32_t v = r.v1; v <= r.v2; ++v) Cell(h, v) = value;
  }
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
  instance->UpdateBoundingBox();
  const CellRange r = RangeOf(instance->bboxLeft, instance->bboxTop, instance->bboxRight, instance->bboxBottom);
  for (int32_t h = r.h1; h <= r.h2; ++h) {
    for (int32_t v = r.v1; v <= r.v2; ++v) {
      if (!precise) {
        Cell(h, v) = MPGRID_FORBIDDEN;
        continue;
      }
      if (Cell(h, v) == MPGRID_FORBIDDEN) continue;
      const float x1 = float(left) + float(h) * float(cellWidth), y1 = float(top) + float(v) * float(cellHeight);
      if (Instance_CollisionRectangle(instance, x1, y1, x1 + float(cellWidth) - 1, y1 + float(cellHeight) - 1, true)) {
        Cell(h, v) = MPGRID_FORBIDDEN;
      }
    }
  }
}

bool CGrid::FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonals) {
  if (path == nullptr || cellWidth <= 0 || cellHeight <= 0) return false;
  auto onGrid = [&](int64_t x, int64_t y) {
    return x >= left && x < left + int64_t(cellWidth) * hcells && y >= top && y < top + int64_t(cellHeight) * vcells;
  };
  if (!onGrid(xstart, ystart) || !onGrid(xgoal, ygoal)) return false;
  const int32_t hs = int32_t(CellOf(xstart, left, cellWidth)), vs = int32_t(CellOf(ystart, top, cellHeight));
  const int32_t hg = int32_t(CellOf(xgoal, left, cellWidth)), vg = int32_t(CellOf(ygoal, top, cellHeight));
  if (Cell(hs, vs) == MPGRID_FORBIDDEN || Cell(hg, vg) == MPGRID_FORBIDDEN) return false;

  // A cell value, or -1 (forbidden) off the grid.
  auto at = [&](int32_t h, int32_t v) { return Inside(h, v) ? Cell(h, v) : MPGRID_FORBIDDEN; };
  SearchQueue& queue = Queue();
  queue.Clear();
  Cell(hs, vs) = 1;
  queue.Push(hs * vcells + vs);
  bool found = false;
  while (!queue.Empty()) {
    const int32_t index = queue.Pop();
    const int32_t h = index / vcells, v = index % vcells;
    if (h == hg && v == vg) {
      found = true;
      break;
    }
    const int32_t w = Cell(h, v) + 1;
    const bool left0 = at(h - 1, v) == 0, right0 = at(h + 1, v) == 0;
    const bool up0 = at(h, v - 1) == 0, down0 = at(h, v + 1) == 0;
    auto visit = [&](int32_t nh, int32_t nv) {
      if (at(nh, nv) != 0) return;
      Cell(nh, nv) = w;
      queue.Push(nh * vcells + nv);
    };
    visit(h - 1, v);
    visit(h + 1, v);
    visit(h, v - 1);
    visit(h, v + 1);
    if (diagonals) {
      if (left0 && down0) visit(h - 1, v + 1);
      if (left0 && up0) visit(h - 1, v - 1);
      if (right0 && down0) visit(h + 1, v + 1);
      if (right0 && up0) visit(h + 1, v - 1);
    }
  }

  if (found) {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(float(xgoal), float(ygoal), 100);
    int32_t h = hg, v = vg;
    static constexpr int32_t kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    while (!(h == hs && v == vs)) {
      const int32_t wanted = Cell(h, v) - 1;
      bool stepped = false;
      for (int s = 0; s < (diagonals ? 8 : 4) && !stepped; ++s) {
        const int32_t nh = h + kSteps[s][0], nv = v + kSteps[s][1];
        if (at(nh, nv) != wanted) continue;
        // A diagonal step never squeezes between forbidden cells.
        if (s >= 4 && (at(nh, v) == MPGRID_FORBIDDEN || at(h, nv) == MPGRID_FORBIDDEN)) continue;
        h = nh;
        v = nv;
        stepped = true;
      }
      if (!stepped) break;  // cannot happen with consistent distances
      if (h == hs && v == vs) break;
      path->AddPoint(float(left + h * cellWidth + cellWidth / 2), float(top + v * cellHeight + cellHeight / 2), 100);
    }
    path->AddPoint(float(xstart), float(ystart), 100);
    path->Reverse();
  }
  for (int32_t& cell : cells) {
    if (cell > 0) cell = MPGRID_FREE;
  }
  return found;
}

// ===========================================================================
// The grid table
// ===========================================================================

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                      int32_t cellHeight) {
  auto& grids = Grids();
  auto grid = std::make_unique<CGrid>(left, top, hcells, vcells, cellWidth, cellHeight);
  for (size_t i = 0; i < grids.size(); ++i) {
    if (!grids[i]) {
      grids[i] = std::move(grid);
      return int32_t(i);
    }
  }
  grids.push_back(std::move(grid));
  return int32_t(grids.size() - 1);
}

CGrid* MPGrid_Get(int32_t id) {
  auto& grids = Grids();
  if (id < 0 || size_t(id) >= grids.size()) return nullptr;
  return grids[id].get();
}

void MPGrid_Destroy(int32_t id) {
  if (MPGrid_Get(id) != nullptr) Grids()[id].reset();
}

void MPGrid_ClearAll(int32_t id) {
  if (CGrid* grid = MPGrid_Get(id)) std::fill(grid->cells.begin(), grid->cells.end(), MPGRID_FREE);
}

void MPGrid_ClearCell(int32_t id, int32_t h, int32_t v) {
  CGrid* grid = MPGrid_Get(id);
  if (grid != nullptr && grid->Inside(h, v)) grid->Cell(h, v) = MPGRID_FREE;
}

void MPGrid_AddCell(int32_t id, int32_t h, int32_t v) {
  CGrid* grid = MPGrid_Get(id);
  if (grid != nullptr && grid->Inside(h, v)) grid->Cell(h, v) = MPGRID_FORBIDDEN;
}

int32_t MPGrid_GetCell(int32_t id, int32_t h, int32_t v) {
  CGrid* grid = MPGrid_Get(id);
  if (grid == nullptr || !grid->Inside(h, v)) return -1;
  return grid->Cell(h, v);
}

void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* grid = MPGrid_Get(id)) grid->FillRectangle(x1, y1, x2, y2, MPGRID_FREE);
}

void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* grid = MPGrid_Get(id)) grid->FillRectangle(x1, y1, x2, y2, MPGRID_FORBIDDEN);
}

bool MPGrid_Path(int32_t id, CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
                 bool diagonals) {
  CGrid* grid = MPGrid_Get(id);
  return grid != nullptr && grid->FindPath(path, xstart, ystart, xgoal, ygoal, diagonals);
}

void MPGrid_AddInstance(int32_t id, CInstance* instance, bool precise) {
  if (CGrid* grid = MPGrid_Get(id)) grid->AddInstance(instance, precise);
}

void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid) {
  const CGrid* grid = MPGrid_Get(id);
  int32_t width = 0, height = 0;
  if (grid == nullptr || !DS_GridSize(dsGrid, &width, &height)) {
    Error_Report("Invalid source or destination grid", false);
    return;
  }
  if (width != grid->hcells || height != grid->vcells) {
    Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  for (int32_t v = 0; v < grid->vcells; ++v) {
    for (int32_t h = 0; h < grid->hcells; ++h) DS_GridSetReal(dsGrid, h, v, grid->Cell(h, v));
  }
}

void MPGrid_FreeAll() { Grids().clear(); }

MotionGridServices& MPGrid_Services() {
  static MotionGridServices services;
  return services;
}

void MPGrid_Draw(int32_t id) {
  const CGrid* grid = MPGrid_Get(id);
  const auto rectangle = MPGrid_Services().drawRectangle;
  if (grid == nullptr || rectangle == nullptr) return;
  constexpr uint32_t kRed = 255, kGreen = 0x8000;
  for (int32_t h = 0; h < grid->hcells; ++h) {
    for (int32_t v = 0; v < grid->vcells; ++v) {
      const float x = float(int64_t(grid->left) + int64_t(h) * grid->cellWidth);
      const float y = float(int64_t(grid->top) + int64_t(v) * grid->cellHeight);
      rectangle(x, y, x + float(grid->cellWidth), y + float(grid->cellHeight),
                grid->Cell(h, v) == MPGRID_FORBIDDEN ? kRed : kGreen);
    }
  }
}
