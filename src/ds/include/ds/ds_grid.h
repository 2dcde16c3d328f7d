// CDS_Grid: the two-dimensional array of script values behind a ds_grid id.
// Cell (x, y) is slot x + y * width; area walks go x outer, y inner.
#pragma once

#include <cstdint>
#include <string>

#include "ds/ds_slot.h"

enum DSGridOp : int { DSGRID_SET = 1, DSGRID_ADD = 2, DSGRID_MULTIPLY = 3 };

// A clipped range of cell indices; empty when first > last.
struct DSGridRange {
  int32_t first;
  int32_t last;
};

class CDS_Grid {
 public:
  CDS_Grid(int32_t width, int32_t height) { SetSize(width, height); }
  ~CDS_Grid() { Free(); }
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // Releases every cell; then w x h cells of the real 0 (none when either is 0
  // or negative).
  void SetSize(int32_t w, int32_t h);
  void Free() { SetSize(0, 0); }
  void Resize(int32_t w, int32_t h);
  void Assign(const CDS_Grid* source);
  void ClearTo(const RValue* value);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  RValue* Cell(int32_t x, int32_t y) const { return &m_cells[int64_t(x) + int64_t(y) * m_width]; }

  // Prints the out-of-bounds line naming `gridId` for a cell outside.
  void ApplyAt(int32_t gridId, int op, int32_t x, int32_t y, const RValue* value);
  void ApplyRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
  void ApplyDisk(int op, double xm, double ym, double r, const RValue* value);
  void ApplyGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xpos,
                       int32_t ypos);
  void Sort(int32_t column, int direction);
  void Shuffle();
  void Mark(DS_MarkFunction mark, void* context);

  // Queries over a rectangle or a disk (results as the builtins give them).
  void GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void ValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void ValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void ValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void GetDiskSum(RValue* result, double xm, double ym, double r) const;
  void GetDiskMean(RValue* result, double xm, double ym, double r) const;
  void GetDiskMax(RValue* result, double xm, double ym, double r) const;
  void GetDiskMin(RValue* result, double xm, double ym, double r) const;
  void DiskValueExists(RValue* result, double xm, double ym, double r, const RValue* value) const;
  void DiskValueX(RValue* result, double xm, double ym, double r, const RValue* value) const;
  void DiskValueY(RValue* result, double xm, double ym, double r, const RValue* value) const;

  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  // Clipping shared by the operations and the queries.
  DSGridRange ClipX(int32_t a, int32_t b) const;
  DSGridRange ClipY(int32_t a, int32_t b) const;
  // The bounding box of a disk, clipped; then InDisk decides each cell.
  DSGridRange DiskX(double xm, double r) const;
  DSGridRange DiskY(double ym, double r) const;
  static bool InDisk(int32_t x, int32_t y, double xm, double ym, double r) {
    const double dx = x - xm, dy = y - ym;
    return dy * dy + dx * dx <= r * r;
  }

  RValue* m_cells = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

// Stores a copy of `value` in cell (x, y), releasing the old value. No bounds
// test: callers test.
void DSGrid_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value);
void DSGrid_ApplyOp(int op, RValue* cell, const RValue* value);

// Release mode for the grid queries' mixed-kinds warning (off at start).
void DS_SetReleaseMode(bool release);
bool DS_ReleaseMode();
