#include "ds/containers.h"

#include <atomic>

#include "core/diagnostics.h"
#include "platform/mutex.h"
#include "ds_kept_refill.h"
#include "ds_priority.h"
#include "ds_stack.h"

namespace {

// The data-structure lock, taken around every structure access: nearly
// every taking is the main thread's, uncontended and often nested (a
// builtin inside a refill), and every holder lets go within a structure
// operation. Constant-initialised, so that it is there for any use.
constinit RecursiveSpinLock g_dsLock;
// How often it was taken: written by its holder alone, read by anybody.
constinit std::atomic<uint64_t> g_dsTakings{0};

}  // namespace

DsSlotTable<CDS_Map>& DS_MapTable() {
  static DsSlotTable<CDS_Map> table;
  return table;
}
DsSlotTable<CDS_List>& DS_ListTable() {
  static DsSlotTable<CDS_List> table;
  return table;
}
DsSlotTable<CDS_Stack>& DS_StackTable() {
  static DsSlotTable<CDS_Stack> table;
  return table;
}
DsSlotTable<CDS_Queue>& DS_QueueTable() {
  static DsSlotTable<CDS_Queue> table;
  return table;
}
DsSlotTable<CDS_Grid>& DS_GridTable() {
  static DsSlotTable<CDS_Grid> table;
  return table;
}
DsSlotTable<CDS_Priority>& DS_PriorityTable() {
  static DsSlotTable<CDS_Priority> table;
  return table;
}

void DS_LockLeavingRefillPutOff() {
  g_dsLock.lock();
  g_dsTakings.store(g_dsTakings.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
void DS_Lock() {
  DS_LockLeavingRefillPutOff();
  // The filler's thread may read the map from now: it holds its refill.
  if (ds_kept_refill::g_putOff != nullptr) [[unlikely]]
    ds_kept_refill::ApplyPutOffOfThisThread();
}
uint64_t DS_LockTakings() { return g_dsTakings.load(std::memory_order_relaxed); }
void DS_Unlock() { g_dsLock.unlock(); }

int32_t DS_MapAllocSlot() {
  DSLockGuard lock;
  return DS_MapTable().Alloc();
}

int32_t DS_ListAllocSlot() { return DS_ListTable().Alloc(); }

int32_t DS_StackCreate() {
  const int32_t id = DS_StackTable().Alloc();
  DS_StackTable().Store(id, new CDS_Stack());
  return id;
}

int32_t DS_GridCreate(int32_t width, int32_t height) {
  const int32_t id = DS_GridTable().Alloc();
  DS_GridTable().Store(id, new CDS_Grid(width, height));
  return id;
}

bool DS_DestroyMapId(int64_t id) {
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Take(id);
  if (map == nullptr) return false;
  delete map;
  return true;
}

bool DS_DestroyListId(int64_t id) {
  DSLockGuard lock;
  CDS_List* list = DS_ListTable().Take(id);
  if (list == nullptr) return false;
  delete list;
  return true;
}

void DS_DestroyNested(RValue* value) {
  const uint32_t marks = value->kind & DS_MARKS;
  if (marks == 0) return;
  // Only a number (or a numeric text) can name a structure.
  if (!value->IsNumber() && !value->IsString()) return;
  const int32_t id = RValue_ToInt32(value);
  DSLockGuard lock;
  if (marks & DS_MARK_MAP) {
    const CDS_Map* map = DS_MapTable().Get(id);
    if (map != nullptr && !map->m_clearing) DS_DestroyMapId(id);
  } else {
    const CDS_List* list = DS_ListTable().Get(id);
    if (list != nullptr && !list->m_clearing) DS_DestroyListId(id);
  }
}

void DS_CopyNestedValue(RValue* dst, const RValue* src, DS_CopyMemo* memo) {
  RValue_CopyConstruct(dst, src);
  const uint32_t marks = src->kind & DS_MARKS;
  if (marks == 0) return;
  if (!src->IsNumber() && !src->IsString()) {
    dst->kind &= ~DS_MARKS;
    return;
  }
  RValue number = *src;
  number.kind &= ~DS_MARKS;
  const int64_t id = RValue_ToInt32(&number);
  const uint32_t mark = (marks & DS_MARK_MAP) ? DS_MARK_MAP : DS_MARK_LIST;
  DSLockGuard lock;
  const auto key = std::make_pair(mark, id);
  auto found = memo->find(key);
  int32_t copyId;
  if (found != memo->end()) {
    copyId = found->second;
  } else if (mark == DS_MARK_MAP && DS_MapTable().Get(id) != nullptr) {
    copyId = DS_MapAllocSlot();
    CDS_Map* copy = new CDS_Map(DS_MapTable().Get(id)->BucketCount());
    DS_MapTable().Store(copyId, copy);
    (*memo)[key] = copyId;
    copy->AssignWithMemo(DS_MapTable().Get(id), memo);
  } else if (mark == DS_MARK_LIST && DS_ListTable().Get(id) != nullptr) {
    copyId = DS_ListAllocSlot();
    CDS_List* copy = new CDS_List();
    DS_ListTable().Store(copyId, copy);
    (*memo)[key] = copyId;
    const CDS_List* source = DS_ListTable().Get(id);
    for (int i = 0; i < source->m_count; ++i) {
      RValue element;
      DS_CopyNestedValue(&element, &source->m_storage[i], memo);
      copy->Add(&element);
      RValue_Destruct(&element);
    }
  } else {
    dst->kind &= ~DS_MARKS;  // names nothing: keep the plain number
    return;
  }
  dst->kind = VALUE_REAL | mark;
  dst->flags = 0;
  dst->real = double(copyId);
}

void DS_ReportBadId() { Error_Report("Data structure with index does not exist.", false); }
