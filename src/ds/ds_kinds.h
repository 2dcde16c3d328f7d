// What differs between the kinds of data structure, as the builtins every
// kind shares see it (ds/ds_builtins.h): each kind's table, its
// ds_exists number, the lock its builtins hold, and how a structure of it is
// made, destroyed, copied and read from text. A kind says only where it
// differs from DsKindDefaults.
#pragma once

#include "core/builtins.h"
#include "ds/containers.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

template <typename T>
struct DsKind;

// Held for a builtin's whole run by kinds only the main thread touches.
struct DsNoLock {};

// The optional legacy flag of the read builtins: a third argument above 0.
inline bool DS_LegacyFlag(int argc, RValue* args) { return argc == 3 && Arg_Int32(args, 2) > 0; }

template <typename T>
struct DsKindDefaults {
  using Hold = DsNoLock;

  static int32_t Create(int, RValue*) {
    const int32_t id = DsKind<T>::Table().Alloc();
    DsKind<T>::Table().Store(id, new T());
    return id;
  }
  // False when the id names no structure (the caller reports it).
  static bool Destroy(int32_t id) {
    T* object = DsKind<T>::Table().Take(id);
    delete object;
    return object != nullptr;
  }
  static void Copy(T* to, int32_t, const T* from, int32_t) { to->Assign(from); }
  // `text` is null when the argument is not a string: the structure stays.
  static void Read(T* object, const char* text, int argc, RValue* args) {
    if (text != nullptr) object->FromText(text, DS_LegacyFlag(argc, args));
  }
};

// Maps and lists own the structures nested in them, so destroying or copying
// one goes through the nested-structure walks; an empty slot inside the
// table is not an error for them.
template <typename T, bool (*DestroyId)(int64_t), uint32_t kMark>
struct DsNestingKind : DsKindDefaults<T> {
  static bool Destroy(int32_t id) {
    if (!DsKind<T>::Table().InTable(id)) return false;
    DestroyId(id);
    return true;
  }
  // A nested reference back to the source comes back to the copy.
  static void Copy(T* to, int32_t toId, const T* from, int32_t fromId) {
    DS_CopyMemo memo{{{kMark, fromId}, toId}};
    to->AssignWithMemo(from, &memo);
  }
};

template <>
struct DsKind<CDS_Stack> : DsKindDefaults<CDS_Stack> {
  static constexpr DSKind kType = DS_TYPE_STACK;
  static DsSlotTable<CDS_Stack>& Table() { return DS_StackTable(); }
};

template <>
struct DsKind<CDS_Queue> : DsKindDefaults<CDS_Queue> {
  static constexpr DSKind kType = DS_TYPE_QUEUE;
  static DsSlotTable<CDS_Queue>& Table() { return DS_QueueTable(); }
};

template <>
struct DsKind<CDS_List> : DsNestingKind<CDS_List, DS_DestroyListId, DS_MARK_LIST> {
  static constexpr DSKind kType = DS_TYPE_LIST;
  static DsSlotTable<CDS_List>& Table() { return DS_ListTable(); }
};

// Maps are shared with worker threads: their builtins hold the lock throughout.
template <>
struct DsKind<CDS_Map> : DsNestingKind<CDS_Map, DS_DestroyMapId, DS_MARK_MAP> {
  using Hold = DSLockGuard;
  static constexpr DSKind kType = DS_TYPE_MAP;
  static DsSlotTable<CDS_Map>& Table() { return DS_MapTable(); }
  // An optional bucket count.
  static int32_t Create(int argc, RValue* args) {
    const int32_t buckets = argc == 1 ? Arg_Int32(args, 0) : CDS_Map::kDefaultBuckets;
    const int32_t id = DS_MapAllocSlot();
    Table().Store(id, new CDS_Map(buckets));
    return id;
  }
  // A map's text has no legacy form; a text that is not a string empties it.
  static void Read(CDS_Map* map, const char* text, int, RValue*) { map->FromText(text); }
};

template <>
struct DsKind<CDS_Priority> : DsKindDefaults<CDS_Priority> {
  static constexpr DSKind kType = DS_TYPE_PRIORITY;
  static DsSlotTable<CDS_Priority>& Table() { return DS_PriorityTable(); }
  // The legacy flag is read as a boolean here.
  static void Read(CDS_Priority* queue, const char* text, int argc, RValue* args) {
    if (text != nullptr) queue->FromText(text, argc == 3 && Arg_Bool(args, 2));
  }
};

template <>
struct DsKind<CDS_Grid> : DsKindDefaults<CDS_Grid> {
  static constexpr DSKind kType = DS_TYPE_GRID;
  static DsSlotTable<CDS_Grid>& Table() { return DS_GridTable(); }
  // Width and height.
  static int32_t Create(int, RValue* args) { return DS_GridCreate(Arg_Int32(args, 0), Arg_Int32(args, 1)); }
};
