// Data-structure services for the runner outside the script builtins.
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {
uint32_t g_destroyAllCount = 0;

void StringValue(RValue* v, const char* text) { RValue_CreateString(v, text); }
}  // namespace


// ---------------------------------------------------------------------------
// Maps

int32_t DS_MapCreateFromPairs(int32_t count, const DS_MapPair* pairs) {
  auto* map = new CDS_Map();
  for (int32_t i = 0; i < count; ++i) map->AddPair(pairs[i].key, pairs[i].real, pairs[i].value);
  DSLockGuard lock;
  const int32_t id = DS_MapAllocSlot();
  DS_MapTable().Store(id, map);
  return id;
}

CDS_Map* DS_GetMap(int32_t id) {
  DSLockGuard lock;
  return DS_MapTable().Get(id);
}

bool DS_MapAddRealDirect(int32_t id, const char* key, double real) {
  if (key == nullptr) return false;
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) return false;
  map->AddPair(key, real, nullptr);
  return true;
}

void DS_MapDestroy(int32_t id) {
  DSLockGuard lock;
  if (!DS_MapTable().InTable(id)) {
    DS_ReportBadId();
    return;
  }
  DS_DestroyMapId(id);
}

int32_t DS_MapCreate() {
  DSLockGuard lock;
  const int32_t id = DS_MapAllocSlot();
  DS_MapTable().Store(id, new CDS_Map());
  return id;
}

void DS_MapClear(int32_t id) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) {
    DS_ReportBadId();
    return;
  }
  map->Clear();
}

bool DS_MapAdd(int32_t id, const RValue* key, const RValue* value) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) {
    RuntimeError("Data structure with index %d, does not exist", id);
    return false;
  }
  return map->Add(key, value);
}

namespace {

// As ds_map_add with a string key: the report for an invalid id.
void AddWithStringKey(int32_t id, const char* keyText, RValue* value) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) {
    DS_ReportBadId();
  } else {
    RValue key;
    StringValue(&key, keyText);
    map->Add(&key, value);
    RValue_FreeToUndefined(&key);
  }
  RValue_FreeToUndefined(value);
}

}  // namespace

void DS_MapAddInt(int32_t id, const char* key, int32_t value) {
  RValue v = RValue_MakeReal(value);
  AddWithStringKey(id, key, &v);
}

void DS_MapAddReal(int32_t id, const char* key, double value) {
  RValue v = RValue_MakeReal(value);
  AddWithStringKey(id, key, &v);
}

void DS_MapAddInt64(int32_t id, const char* key, int64_t value) {
  RValue v = RValue_MakeInt64(value);
  AddWithStringKey(id, key, &v);
}

void DS_MapAddString(int32_t id, const char* key, const char* value) {
  RValue v;
  StringValue(&v, value);
  AddWithStringKey(id, key, &v);
}

void DS_MapAddList(int32_t id, const char* key, int32_t listId) {
  DSLockGuard lock;
  if (DS_MapTable().Get(id) == nullptr) {
    DS_ReportBadId();
    return;
  }
  if (DS_ListTable().Get(listId) == nullptr) {
    Error_Report("Invalid list index for value", false);
    return;
  }
  RValue v = RValue_MakeReal(listId);
  v.kind |= DS_MARK_LIST;
  AddWithStringKey(id, key, &v);
}

bool DS_MapInsertReal(int32_t id, const char* key, double value) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) return false;
  return map->AddPair(key, value, nullptr);
}

bool DS_MapInsertString(int32_t id, const char* key, const char* value) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(id);
  if (map == nullptr) return false;
  return map->AddPair(key, 0.0, value != nullptr ? value : "");
}

// ---------------------------------------------------------------------------
// Lists

CDS_List* DS_GetList(int32_t id) {
  CDS_List* list = DS_ListTable().Get(id);
  if (list == nullptr) DS_ReportBadId();
  return list;
}

int32_t DS_ListCreate() {
  const int32_t id = DS_ListAllocSlot();
  DS_ListTable().Store(id, new CDS_List());
  return id;
}

void DS_ListClear(int32_t id) {
  if (CDS_List* list = DS_GetList(id)) list->Clear();
}

void DS_ListAddInt64(int32_t id, int64_t value) {
  RValue v = RValue_MakeInt64(value);
  DS_ListAdd(id, &v);
}

bool DS_ListAdd(int32_t id, const RValue* value) {
  CDS_List* list = DS_GetList(id);
  if (list == nullptr) return false;
  list->Add(value);
  return true;
}

void DS_ListAddMap(int32_t id, int32_t mapId) {
  CDS_List* list = DS_GetList(id);
  if (list == nullptr) return;
  RValue v = RValue_MakeReal(mapId);
  list->Add(&v);
  list->GetItem(list->Size() - 1)->kind |= DS_MARK_MAP;
}

// ---------------------------------------------------------------------------
// Queues

int32_t DS_QueueCreate() {
  const int32_t id = DS_QueueTable().Alloc();
  DS_QueueTable().Store(id, new CDS_Queue());
  return id;
}

void DS_QueueEnqueueValues(int32_t id, int32_t count, const DS_QueueRecord* records) {
  if (id < 0 || count < 1) return;
  CDS_Queue* queue = DS_QueueTable().Get(id);
  if (queue == nullptr) {
    DS_ReportBadId();
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    RValue v = RValue_MakeReal(records[i].real);
    if (records[i].pointer != nullptr) {
      v.kind = VALUE_PTR;
      v.flags = 0;
      v.ptr = records[i].pointer;
    }
    queue->Enqueue(&v);
  }
}

void DS_QueueDequeue(int32_t id, RValue* out) {
  if (id < 0) return;
  RValue_FreeToUndefined(out);
  CDS_Queue* queue = DS_QueueTable().Get(id);
  if (queue == nullptr) {
    DS_ReportBadId();
    return;
  }
  if (RValue* head = queue->Dequeue()) RValue_Assign(out, head);
}

int32_t DS_QueueSize(int32_t id) {
  if (id < 0) return 0;
  CDS_Queue* queue = DS_QueueTable().Get(id);
  if (queue == nullptr) {
    DS_ReportBadId();
    return 0;
  }
  return queue->Size();
}

void DS_QueueClear(int32_t id) {
  if (id < 0) return;
  CDS_Queue* queue = DS_QueueTable().Get(id);
  if (queue == nullptr) {
    DS_ReportBadId();
    return;
  }
  queue->Clear();
}

// ---------------------------------------------------------------------------
// Grids

bool DS_GridSize(int32_t id, int32_t* width, int32_t* height) {
  const CDS_Grid* grid = DS_GridTable().Get(id);
  if (grid == nullptr) return false;
  *width = grid->m_width;
  *height = grid->m_height;
  return true;
}

void DS_GridSetReal(int32_t id, int32_t x, int32_t y, double value) {
  CDS_Grid* grid = DS_GridTable().Get(id);
  if (grid == nullptr || !grid->Inside(x, y)) return;
  const RValue real = RValue_MakeReal(value);
  DSGrid_SetCell(grid, x, y, &real);
}

// ---------------------------------------------------------------------------
// Tables and shut-down

CDS_Stack** DS_GetStackTable(int32_t* count) {
  *count = DS_StackTable().count;
  return DS_StackTable().slots;
}
CDS_Queue** DS_GetQueueTable(int32_t* count) {
  *count = DS_QueueTable().count;
  return DS_QueueTable().slots;
}
CDS_Priority** DS_GetPriorityTable(int32_t* count) {
  *count = DS_PriorityTable().count;
  return DS_PriorityTable().slots;
}
CDS_Grid** DS_GetGridTable(int32_t* count) {
  *count = DS_GridTable().count;
  return DS_GridTable().slots;
}
CDS_Map** DS_GetMapTable(int32_t* count) {
  *count = DS_MapTable().count;
  return DS_MapTable().slots;
}
CDS_List** DS_GetListTable(int32_t* count) {
  *count = DS_ListTable().count;
  return DS_ListTable().slots;
}

namespace {
template <typename T>
void DeleteEvery(DsSlotTable<T>& table) {
  for (int32_t i = 0; i < table.count; ++i) delete table.Take(i);
}
}  // namespace

void DS_DestroyAll() {
  DSLockGuard lock;
  for (int32_t i = 0; i < DS_MapTable().count; ++i) DS_DestroyMapId(i);
  for (int32_t i = 0; i < DS_ListTable().count; ++i) DS_DestroyListId(i);
  DeleteEvery(DS_StackTable());
  DeleteEvery(DS_QueueTable());
  DeleteEvery(DS_GridTable());
  DeleteEvery(DS_PriorityTable());
  ++g_destroyAllCount;
}

uint32_t DS_DestroyAllCount() { return g_destroyAllCount; }
