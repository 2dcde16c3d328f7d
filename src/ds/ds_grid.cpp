#include "ds/containers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"

namespace {
bool g_releaseMode = false;
}

void DS_SetReleaseMode(bool release) { g_releaseMode = release; }
bool DS_ReleaseMode() { return g_releaseMode; }

void DSGrid_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value) {
  DS_SlotStore(grid->Cell(x, y), value);
}

namespace {

double NumberOf(const RValue* v) {
  if (v->kind == VALUE_REAL) return v->real;
  return RValue_ToReal(const_cast<RValue*>(v));
}

}  // namespace

void DSGrid_ApplyOp(int op, RValue* cell, const RValue* value) {
  switch (op) {
    case DSGRID_SET: DS_SlotStore(cell, value); break;
    case DSGRID_ADD: {
      const bool cellString = cell->kind == VALUE_STRING, valueString = value->kind == VALUE_STRING;
      if (cellString && valueString) {
        char* joined = String_Concat(RValue_StringText(cell), RValue_StringText(value));
        RValue_SetString(cell, joined != nullptr ? joined : "");
        MEM_FREE(joined);
      } else if (cellString || valueString) {
        DS_SlotStore(cell, value);
      } else {
        const double sum = NumberOf(cell) + NumberOf(value);
        RValue_FreeToUndefined(cell);
        *cell = RValue_MakeReal(sum);
      }
      break;
    }
    case DSGRID_MULTIPLY:
      if (cell->kind != VALUE_STRING && value->kind != VALUE_STRING) {
        const double product = NumberOf(cell) * NumberOf(value);
        RValue_FreeToUndefined(cell);
        *cell = RValue_MakeReal(product);
      }
      break;
    default: break;
  }
}

void CDS_Grid::SetSize(int32_t w, int32_t h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  // A refused size leaves the grid empty (the caller asked for new contents).
  if (!DS_SlotsAllowed(std::max({int64_t(w) * h, int64_t(w), int64_t(h)}), "ds_grid")) w = h = 0;
  const int64_t old = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < old; ++i) RValue_Destruct(&m_cells[i]);
  const int64_t cells = int64_t(w) * h;
  if (cells > 0) {
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(&m_cells), size_t(cells) * sizeof(RValue), __FILE__, __LINE__);
    for (int64_t i = 0; i < cells; ++i) m_cells[i] = RValue_MakeReal(0.0);
  } else {
    MEM_FREE(m_cells);
    m_cells = nullptr;
  }
  m_width = w;
  m_height = h;
}

void CDS_Grid::Resize(int32_t w, int32_t h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (!DS_SlotsAllowed(std::max({int64_t(w) * h, int64_t(w), int64_t(h)}), "ds_grid_resize"))
    return;  // the grid stays as it was
  const int64_t cells = int64_t(w) * h;
  RValue* fresh = cells > 0 ? static_cast<RValue*>(MEM_ALLOC_CLEAR(size_t(cells) * sizeof(RValue))) : nullptr;
  for (int64_t i = 0; i < cells; ++i) fresh[i] = RValue_MakeReal(0.0);
  const int32_t keepW = std::min(m_width, w), keepH = std::min(m_height, h);
  for (int32_t y = 0; y < keepH; ++y) {
    for (int32_t x = 0; x < keepW; ++x) RValue_CopyConstruct(&fresh[int64_t(x) + int64_t(y) * w], Cell(x, y));
  }
  const int64_t old = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < old; ++i) RValue_Destruct(&m_cells[i]);
  MEM_FREE(m_cells);
  m_cells = fresh;
  m_width = w;
  m_height = h;
}

void CDS_Grid::Assign(const CDS_Grid* source) {
  if (source == this || source == nullptr) return;
  SetSize(source->m_width, source->m_height);
  const int64_t cells = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < cells; ++i) DS_SlotStore(&m_cells[i], &source->m_cells[i]);
}

void CDS_Grid::ClearTo(const RValue* value) {
  const int64_t cells = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < cells; ++i) DS_SlotStore(&m_cells[i], value);
}

void CDS_Grid::ApplyAt(int32_t gridId, int op, int32_t x, int32_t y, const RValue* value) {
  if (!Inside(x, y)) {
    ErrorConsole()->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridId, x, y, m_width,
                           m_height);
    return;
  }
  DSGrid_ApplyOp(op, Cell(x, y), value);
}

DSGridRange CDS_Grid::ClipX(int32_t a, int32_t b) const {
  return DSGridRange{std::max(0, std::min(a, b)), std::min(m_width - 1, std::max(a, b))};
}

DSGridRange CDS_Grid::ClipY(int32_t a, int32_t b) const {
  return DSGridRange{std::max(0, std::min(a, b)), std::min(m_height - 1, std::max(a, b))};
}

namespace {

// floor / ceil into the int range (NaN gives an empty side).
int32_t ClampIndex(double v, int32_t fallback) {
  if (std::isnan(v)) return fallback;
  if (v < -2147483648.0) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

}  // namespace

DSGridRange CDS_Grid::DiskX(double xm, double r) const {
  return DSGridRange{std::max(0, ClampIndex(std::floor(xm - r), INT32_MAX)),
                     std::min(m_width - 1, ClampIndex(std::ceil(xm + r), INT32_MIN))};
}

DSGridRange CDS_Grid::DiskY(double ym, double r) const {
  return DSGridRange{std::max(0, ClampIndex(std::floor(ym - r), INT32_MAX)),
                     std::min(m_height - 1, ClampIndex(std::ceil(ym + r), INT32_MIN))};
}

void CDS_Grid::ApplyRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
  const DSGridRange xr = ClipX(x1, x2), yr = ClipY(y1, y2);
  for (int32_t x = xr.first; x <= xr.last; ++x)
    for (int32_t y = yr.first; y <= yr.last; ++y) DSGrid_ApplyOp(op, Cell(x, y), value);
}

void CDS_Grid::ApplyDisk(int op, double xm, double ym, double r, const RValue* value) {
  const DSGridRange xr = DiskX(xm, r), yr = DiskY(ym, r);
  for (int32_t x = xr.first; x <= xr.last; ++x)
    for (int32_t y = yr.first; y <= yr.last; ++y)
      if (InDisk(x, y, xm, ym, r)) DSGrid_ApplyOp(op, Cell(x, y), value);
}

void CDS_Grid::ApplyGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t xpos, int32_t ypos) {
  if (source == nullptr) return;
  int64_t sx0 = std::max(0, std::min(x1, x2)), sx1 = std::min(source->m_width - 1, std::max(x1, x2));
  int64_t sy0 = std::max(0, std::min(y1, y2)), sy1 = std::min(source->m_height - 1, std::max(y1, y2));
  int64_t px = xpos, py = ypos;
  if (px < 0) {
    sx0 -= px;
    px = 0;
  }
  if (py < 0) {
    sy0 -= py;
    py = 0;
  }
  if (px + sx1 - sx0 > m_width - 1) sx1 = m_width + sx0 - px - 1;
  if (py + sy1 - sy0 > m_height - 1) sy1 = m_height + sy0 - py - 1;
  if (sx0 > sx1 || sy0 > sy1) return;
  const bool xDown = sx0 < px, yDown = sy0 < py;
  for (int64_t i = 0; i <= sx1 - sx0; ++i) {
    const int64_t x = xDown ? sx1 - i : sx0 + i;
    for (int64_t j = 0; j <= sy1 - sy0; ++j) {
      const int64_t y = yDown ? sy1 - j : sy0 + j;
      const int64_t dx = px + x - sx0, dy = py + y - sy0;
      if (!source->Inside(x, y) || !Inside(dx, dy)) continue;
      const RValue* from = source->Cell(int32_t(x), int32_t(y));
      RValue* to = Cell(int32_t(dx), int32_t(dy));
      if (from == to) {
        RValue copy;  // an operation of a cell with itself reads a copy
        RValue_CopyConstruct(&copy, from);
        DSGrid_ApplyOp(op, to, &copy);
        RValue_Destruct(&copy);
      } else {
        DSGrid_ApplyOp(op, to, from);
      }
    }
  }
}

namespace {

struct RowSortContext {
  const CDS_Grid* grid;
  int32_t column;
  int direction;
};

bool RowBefore(int32_t a, int32_t b, void* context) {
  const auto* c = static_cast<const RowSortContext*>(context);
  return DS_SortOrder(c->grid->Cell(c->column, a), c->grid->Cell(c->column, b)) * c->direction < 0;
}

}  // namespace

void CDS_Grid::Sort(int32_t column, int direction) {
  if (column < 0 || column >= m_width || m_height < 2) return;
  std::vector<int32_t> rows(static_cast<size_t>(m_height));
  for (int32_t i = 0; i < m_height; ++i) rows[size_t(i)] = i;
  RowSortContext context{this, column, direction};
  DS_StableSort(rows.data(), m_height, RowBefore, &context);
  const size_t rowBytes = size_t(m_width) * sizeof(RValue);
  std::vector<RValue> sorted(size_t(m_width) * size_t(m_height));
  for (int32_t i = 0; i < m_height; ++i)
    std::memcpy(&sorted[size_t(i) * size_t(m_width)], Cell(0, rows[size_t(i)]), rowBytes);
  std::memcpy(static_cast<void*>(m_cells), sorted.data(), rowBytes * size_t(m_height));
}

void CDS_Grid::Shuffle() {
  const int64_t draws = int64_t(m_width) * m_height * 8;
  for (int64_t i = 1; i <= draws; ++i) {
    const int32_t x1 = DS_RandomInt(m_width), x2 = DS_RandomInt(m_width);
    const int32_t y1 = DS_RandomInt(m_height), y2 = DS_RandomInt(m_height);
    if (x1 != x2 || y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
  }
}

void CDS_Grid::Mark(DS_MarkFunction mark, void* context) {
  const int64_t cells = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < cells; ++i) mark(&m_cells[i], context);
}
