// Read-only questions about a rectangle or a disk of a grid's cells.
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "ds/containers.h"

namespace {

// Visits the cells of the clipped rectangle, x outer and y inner; the visitor
// returns false to stop.
template <typename F>
void ForRegion(const CDS_Grid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& visit) {
  const DSGridRange xr = g->ClipX(x1, x2), yr = g->ClipY(y1, y2);
  for (int32_t x = xr.first; x <= xr.last; ++x)
    for (int32_t y = yr.first; y <= yr.last; ++y)
      if (!visit(x, y, g->Cell(x, y))) return;
}

template <typename F>
void ForDisk(const CDS_Grid* g, double xm, double ym, double r, F&& visit) {
  const DSGridRange xr = g->DiskX(xm, r), yr = g->DiskY(ym, r);
  for (int32_t x = xr.first; x <= xr.last; ++x)
    for (int32_t y = yr.first; y <= yr.last; ++y)
      if (CDS_Grid::InDisk(x, y, xm, ym, r) && !visit(x, y, g->Cell(x, y))) return;
}

// Sum and count of the plain reals (kind word exactly 0) a walk visits.
template <typename Walk>
void PlainRealMean(RValue* result, Walk&& walk, bool mean) {
  double sum = 0;
  int64_t count = 0;
  walk([&](int32_t, int32_t, const RValue* cell) {
    if (cell->kind == VALUE_REAL) {
      sum += cell->real;
      ++count;
    }
    return true;
  });
  RValue_AssignReal(result, mean ? (count > 0 ? sum / double(count) : 0.0) : sum);
}

// want -1: minimum, 1: maximum.
template <typename Walk>
void Extreme(RValue* result, Walk&& walk, int want, const char* warning) {
  const RValue* best = nullptr;
  bool mix = false;
  const double epsilon = DS_GetPrecision();
  const bool release = DS_ReleaseMode();
  walk([&](int32_t, int32_t, const RValue* cell) {
    if (best == nullptr) {
      best = cell;
      return true;
    }
    if (!release && ((best->kind == VALUE_STRING) != (cell->kind == VALUE_STRING))) mix = true;
    if (Value_Compare(best, cell, epsilon) == -want) best = cell;
    return true;
  });
  if (best == nullptr) return;
  if (mix) ErrorConsole()->Output("%s", warning);
  RValue_Assign(result, best);
}

// what 0: exists, 1: x, 2: y.
template <typename Walk>
void Search(RValue* result, Walk&& walk, const RValue* value, int what) {
  double answer = what == 0 ? 0.0 : -1.0;
  const double epsilon = DS_GetPrecision();
  walk([&](int32_t x, int32_t y, const RValue* cell) {
    if (Value_Compare(cell, value, epsilon) != 0) return true;
    answer = what == 0 ? 1.0 : (what == 1 ? x : y);
    return false;
  });
  RValue_AssignReal(result, answer);
}

}  // namespace

#define DS_REGION_WALK [&](auto&& f) { ForRegion(this, x1, y1, x2, y2, f); }
#define DS_DISK_WALK [&](auto&& f) { ForDisk(this, xm, ym, r, f); }

void CDS_Grid::GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  RValue_AssignReal(result, 0.0);
  double sum = 0;
  // Each cell reads as a number argument would, with that getter's report.
  ForRegion(this, x1, y1, x2, y2, [&](int32_t, int32_t, const RValue* cell) {
    sum += Arg_Real(const_cast<RValue*>(cell), 0);
    return true;
  });
  RValue_AssignReal(result, sum);
}

void CDS_Grid::GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  PlainRealMean(result, DS_REGION_WALK, true);
}
void CDS_Grid::GetDiskSum(RValue* result, double xm, double ym, double r) const {
  PlainRealMean(result, DS_DISK_WALK, false);
}
void CDS_Grid::GetDiskMean(RValue* result, double xm, double ym, double r) const {
  PlainRealMean(result, DS_DISK_WALK, true);
}

void CDS_Grid::GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Extreme(result, DS_REGION_WALK, 1,
          "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}
void CDS_Grid::GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  Extreme(result, DS_REGION_WALK, -1,
          "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n");
}
void CDS_Grid::GetDiskMax(RValue* result, double xm, double ym, double r) const {
  Extreme(result, DS_DISK_WALK, 1,
          "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}
void CDS_Grid::GetDiskMin(RValue* result, double xm, double ym, double r) const {
  Extreme(result, DS_DISK_WALK, -1,
          "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
}

void CDS_Grid::ValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
  Search(result, DS_REGION_WALK, value, 0);
}
void CDS_Grid::ValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
  Search(result, DS_REGION_WALK, value, 1);
}
void CDS_Grid::ValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
  Search(result, DS_REGION_WALK, value, 2);
}
void CDS_Grid::DiskValueExists(RValue* result, double xm, double ym, double r, const RValue* value) const {
  Search(result, DS_DISK_WALK, value, 0);
}
void CDS_Grid::DiskValueX(RValue* result, double xm, double ym, double r, const RValue* value) const {
  Search(result, DS_DISK_WALK, value, 1);
}
void CDS_Grid::DiskValueY(RValue* result, double xm, double ym, double r, const RValue* value) const {
  Search(result, DS_DISK_WALK, value, 2);
}
