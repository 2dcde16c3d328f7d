// The debugger's views of the data structures.
#include "ds/ds_debug.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

constexpr uint32_t kMissing = 0xFFFFFFFFu;
constexpr int32_t kWindowEntries = 50;
constexpr int64_t kWindowCells = 400;

// The structure in slot `id` of a table, null for an empty slot or an id
// outside it.
template <typename T>
T* Slot(T** (*table)(int32_t*), int32_t id) {
  int32_t count = 0;
  T** slots = table(&count);
  return slots != nullptr && id >= 0 && id < count ? slots[id] : nullptr;
}

struct DSLock {
  DSLock() { DS_Lock(); }
  ~DSLock() { DS_Unlock(); }
  DSLock(const DSLock&) = delete;
  DSLock& operator=(const DSLock&) = delete;
};

// How many entries of `total` a window from `start` sends; `start` becomes 0
// when negative.
int32_t WindowCount(int32_t total, int32_t* start) {
  if (*start < 0) {
    *start = 0;
    return total <= kWindowEntries ? total : 0;
  }
  return std::clamp(total - *start, 0, kWindowEntries);
}

// u32 total, u32 entries sent, then each entry from the start.
template <typename F>
void WriteWindow(DebugWriter& out, int32_t total, int32_t start, F&& writeEntry) {
  const int32_t n = WindowCount(total, &start);
  out.U32(uint32_t(total));
  out.U32(uint32_t(n));
  for (int32_t i = start; i < start + n; ++i) writeEntry(i);
}

void WriteGrid(DebugWriter& out, const CDS_Grid* grid, int32_t start) {
  const int32_t width = grid->m_width, height = grid->m_height;
  out.U32(uint32_t(width));
  out.U32(uint32_t(height));
  int32_t columns = 0;
  if (start < 0) {
    start = 0;
    columns = int64_t(width) * height <= kWindowCells ? width : 0;
  } else {
    columns = start < width ? 1 : 0;
  }
  out.U32(uint32_t(columns));
  for (int32_t x = start; x < start + columns; ++x) {
    for (int32_t y = 0; y < height; ++y) RValue_WriteDebug(out, grid->Cell(x, y));
  }
}

void WriteMap(DebugWriter& out, const CDS_Map* map, int32_t start) {
  const int32_t total = map->Size();
  const int32_t n = WindowCount(total, &start);
  out.U32(uint32_t(total));
  out.U32(uint32_t(n));
  int32_t index = 0, written = 0;
  map->ForEach([&](const CDS_MapEntry* entry) {
    if (index++ < start || written >= n) return;
    RValue_WriteDebug(out, &entry->key);
    RValue_WriteDebug(out, &entry->value);
    ++written;
  });
  for (; written < n; ++written) {
    DebugConsole()->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", total, start, n);
  }
}

// Entry `n` of a map in iteration order.
CDS_MapEntry* MapEntryAt(CDS_Map* map, int32_t n) {
  CDS_MapEntry* found = nullptr;
  int32_t index = 0;
  map->ForEach([&](CDS_MapEntry* entry) {
    if (index++ == n) found = entry;
  });
  return found;
}

}  // namespace

void DS_WriteDebugWindow(DebugWriter& out, int32_t kind, int32_t id, int32_t start) {
  switch (kind) {
    case DEBUG_DS_LIST: {
      DSLock lock;
      const CDS_List* list = Slot(DS_GetListTable, id);
      if (list == nullptr) break;
      WriteWindow(out, list->Size(), start, [&](int32_t i) { RValue_WriteDebug(out, list->GetItem(i)); });
      return;
    }
    case DEBUG_DS_MAP: {
      DSLock lock;
      const CDS_Map* map = Slot(DS_GetMapTable, id);
      if (map == nullptr) break;
      WriteMap(out, map, start);
      return;
    }
    case DEBUG_DS_STACK: {
      const CDS_Stack* stack = Slot(DS_GetStackTable, id);
      if (stack == nullptr) break;
      WriteWindow(out, stack->Size(), start,
                  [&](int32_t i) { RValue_WriteDebug(out, &stack->m_storage[stack->m_count - 1 - i]); });
      return;
    }
    case DEBUG_DS_QUEUE: {
      const CDS_Queue* queue = Slot(DS_GetQueueTable, id);
      if (queue == nullptr) break;
      WriteWindow(out, queue->Size(), start,
                  [&](int32_t i) { RValue_WriteDebug(out, &queue->m_storage[queue->m_head + i]); });
      return;
    }
    case DEBUG_DS_PRIORITY: {
      const CDS_Priority* queue = Slot(DS_GetPriorityTable, id);
      if (queue == nullptr) break;
      WriteWindow(out, queue->Size(), start, [&](int32_t i) {
        RValue_WriteDebug(out, &queue->m_values[i]);
        RValue priority = queue->m_priorities[i];
        out.F64(RValue_ToReal(&priority));
      });
      return;
    }
    case DEBUG_DS_GRID: {
      const CDS_Grid* grid = Slot(DS_GetGridTable, id);
      if (grid == nullptr) break;
      WriteGrid(out, grid, start);
      return;
    }
    default: break;
  }
  out.U32(kMissing);
}

bool DS_DebugSetEntry(int32_t kind, int32_t id, int32_t index, int32_t second, const RValue* value) {
  RValue* slot = nullptr;
  DSLock lock;
  switch (kind) {
    case DEBUG_DS_LIST:
      if (CDS_List* list = Slot(DS_GetListTable, id)) slot = list->GetItem(index);
      break;
    case DEBUG_DS_MAP:
      if (CDS_Map* map = Slot(DS_GetMapTable, id); map != nullptr && index >= 0 && index < map->Size()) {
        if (CDS_MapEntry* entry = MapEntryAt(map, index)) slot = &entry->value;
      }
      break;
    case DEBUG_DS_STACK:
      if (CDS_Stack* stack = Slot(DS_GetStackTable, id); stack != nullptr && index >= 0 && index < stack->Size()) {
        slot = &stack->m_storage[stack->m_count - 1 - index];
      }
      break;
    case DEBUG_DS_QUEUE:
      if (CDS_Queue* queue = Slot(DS_GetQueueTable, id); queue != nullptr && index >= 0 && index < queue->Size()) {
        slot = &queue->m_storage[queue->m_head + index];
      }
      break;
    case DEBUG_DS_PRIORITY:
      if (CDS_Priority* queue = Slot(DS_GetPriorityTable, id);
          queue != nullptr && index >= 0 && index < queue->Size()) {
        slot = &queue->m_values[index];
      }
      break;
    case DEBUG_DS_GRID:
      if (CDS_Grid* grid = Slot(DS_GetGridTable, id); grid != nullptr && grid->Inside(index, second)) {
        slot = grid->Cell(index, second);
      }
      break;
    default: break;
  }
  if (slot == nullptr) return false;
  RValue_Assign(slot, value);
  return true;
}

void DS_WriteDebugCounts(DebugWriter& out) {
  int32_t count = 0;
  {
    DSLock lock;
    DS_GetListTable(&count);
    out.U32(uint32_t(count));
  }
  DS_GetStackTable(&count);
  out.U32(uint32_t(count));
  {
    DSLock lock;
    DS_GetMapTable(&count);
    out.U32(uint32_t(count));
  }
  DS_GetQueueTable(&count);
  out.U32(uint32_t(count));
  DS_GetPriorityTable(&count);
  out.U32(uint32_t(count));
  DS_GetGridTable(&count);
  out.U32(uint32_t(count));
}
