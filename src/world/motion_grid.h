// Motion grids: a rectangle of the room cut into equal cells that are free or
// forbidden, and a breadth-first search over the free cells that writes its
// route into a path. Grids are kept in a table by id. Their drawing port and
// their freeing at shut-down are the runner's (world/world_run.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPath;
struct CInstance;

inline constexpr int32_t MPGRID_FREE = 0;
inline constexpr int32_t MPGRID_FORBIDDEN = -1;

class CGrid {
 public:
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
  virtual ~CGrid() = default;

  bool Inside(int32_t h, int32_t v) const { return h >= 0 && v >= 0 && h < hcells && v < vcells; }
  // Cell (h, v); the cells are stored column by column.
  int32_t& Cell(int32_t h, int32_t v) { return cells[size_t(v) + size_t(h) * size_t(vcells)]; }
  int32_t Cell(int32_t h, int32_t v) const { return cells[size_t(v) + size_t(h) * size_t(vcells)]; }
  // The cells covered by the room rectangle (corners in any order), clipped
  // to the grid: columns h1..h2 and rows v1..v2, empty when h1 > h2 or v1 > v2.
  struct CellRange {
    int32_t h1, v1, h2, v2;
  };
  CellRange RangeOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // Sets every cell covered by the room rectangle.
  void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
  // Forbids the cells the instance's bounding box covers; with `precise` only
  // those whose area the instance really meets.
  void AddInstance(CInstance* instance, bool precise);
  // The search of mp_grid_path; see MPGrid_Path.
  bool FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonals);

  int32_t left, top;
  int32_t cellWidth, cellHeight;
  int32_t hcells, vcells;
  std::vector<int32_t> cells;  // 0 free, -1 forbidden, >0 search distance while a search runs
};

// Returns the new grid's id: the lowest free slot, else a new one.
int32_t MPGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
void MPGrid_Destroy(int32_t id);
CGrid* MPGrid_Get(int32_t id);  // null for a missing grid
void MPGrid_ClearAll(int32_t id);
void MPGrid_ClearCell(int32_t id, int32_t h, int32_t v);
void MPGrid_AddCell(int32_t id, int32_t h, int32_t v);
// -1 outside the grid or for a missing grid.
int32_t MPGrid_GetCell(int32_t id, int32_t h, int32_t v);
void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddInstance(int32_t id, CInstance* instance, bool precise);
// True when a route from start to goal was found and written into `path`
// (straight, open: start point, cell centres, goal point). Either point off
// the grid, or in a forbidden cell, gives false and touches nothing.
bool MPGrid_Path(int32_t id, CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonals);
// Copies the cell values (0 free, -1 forbidden) into the data-structure grid
// of the same size; reports a missing grid or a size mismatch.
void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid);

// Forbidden cells red, the others green.
void MPGrid_Draw(int32_t id);
