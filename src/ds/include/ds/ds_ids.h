// Data-structure ids: one slot table per kind, the id of a structure being
// its slot index. Every id is resolved through its table's Get, the one
// validating lookup of its kind.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "core/memory.h"
#include "core/value.h"

class CDS_List;
class CDS_Map;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// Kind numbers of ds_exists.
enum DSKind : int32_t {
  DS_TYPE_MAP = 1,
  DS_TYPE_LIST = 2,
  DS_TYPE_STACK = 3,
  DS_TYPE_QUEUE = 4,
  DS_TYPE_GRID = 5,
  DS_TYPE_PRIORITY = 6,
};

template <typename T>
struct DsSlotTable {
  int32_t capacity = 0;
  T** slots = nullptr;
  int32_t count = 0;

  // The structure of a valid id, else null.
  T* Get(int64_t id) const { return (id >= 0 && id < count) ? slots[id] : nullptr; }
  bool InTable(int64_t id) const { return id >= 0 && id < count; }
  // The lowest empty slot, or a new one at the end (the array grows by 16).
  int32_t Alloc() {
    for (int32_t i = 0; i < count; ++i) {
      if (slots[i] == nullptr) return i;
    }
    if (count >= capacity) {
      MemoryManager_ReallocPtr(reinterpret_cast<void**>(&slots), size_t(count + 16) * sizeof(T*), __FILE__, __LINE__);
      capacity = count + 16;
    }
    return count++;
  }
  // Empties the slot and hands its structure to the caller (null when empty).
  T* Take(int64_t id) {
    if (!InTable(id)) return nullptr;
    T* object = slots[id];
    slots[id] = nullptr;
    return object;
  }
  void Store(int32_t id, T* object) { slots[id] = object; }
};

DsSlotTable<CDS_Map>& DS_MapTable();
DsSlotTable<CDS_List>& DS_ListTable();
DsSlotTable<CDS_Stack>& DS_StackTable();
DsSlotTable<CDS_Queue>& DS_QueueTable();
DsSlotTable<CDS_Grid>& DS_GridTable();
DsSlotTable<CDS_Priority>& DS_PriorityTable();

// The one recursive lock of maps, the map table and list and map clearing.
void DS_Lock();
void DS_Unlock();
struct DSLockGuard {
  DSLockGuard() { DS_Lock(); }
  ~DSLockGuard() { DS_Unlock(); }
  DSLockGuard(const DSLockGuard&) = delete;
  DSLockGuard& operator=(const DSLockGuard&) = delete;
};

int32_t DS_MapAllocSlot();
int32_t DS_ListAllocSlot();
int32_t DS_StackCreate();
int32_t DS_GridCreate(int32_t width, int32_t height);

// Destroys a map or list by id and empties its slot; false when the id names
// none. The slot is emptied before the structure goes, so a cycle of nested
// structures meets an empty slot instead of recursing.
bool DS_DestroyMapId(int64_t id);
bool DS_DestroyListId(int64_t id);
// For a value carrying a nested mark: destroys the structure it names (the map
// mark wins over the list mark); stale ids are skipped.
void DS_DestroyNested(RValue* value);

// Copies of nested structures made during one container copy, by source
// (kind, id), so a structure reached twice (or through a cycle) is copied once.
using DS_CopyMemo = std::map<std::pair<uint32_t, int64_t>, int32_t>;
// Stores in raw `dst` a copy of `src`. A marked value whose structure exists
// becomes a marked id of a new deep copy of it; a marked id that names
// nothing becomes the plain number.
void DS_CopyNestedValue(RValue* dst, const RValue* src, DS_CopyMemo* memo);

// The report of every builtin given an invalid id.
void DS_ReportBadId();
