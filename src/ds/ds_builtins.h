// Shared pieces of the ds_* builtin families, and the builtins every kind of
// data structure shares, written once over the kind (ds/ds_kinds.h says what
// differs). Each kind's registration table names its instances:
// {"ds_stack_size", DS_Size<CDS_Stack>, 1, true}. An id that names no
// structure is reported (DS_ReportBadId) and leaves the result as it was.
#pragma once

#include "core/builtins.h"
#include "core/value.h"
#include "ds_kinds.h"

#define DS_BUILTIN(name)                                                                            \
  void F_##name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc, \
                [[maybe_unused]] RValue* args)

// The structure named by argument `index`, or null after the report.
template <typename T>
T* DS_Resolve(DsSlotTable<T>& table, RValue* args, int index) {
  T* object = table.Get(Arg_Int32(args, index));
  if (object == nullptr) DS_ReportBadId();
  return object;
}

// The structure of its kind named by argument `index`, or null after the report.
template <typename T>
T* DS_Resolve(RValue* args, int index = 0) {
  return DS_Resolve(DsKind<T>::Table(), args, index);
}

template <typename T>
void DS_Create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  RValue_AssignReal(&result, DsKind<T>::Create(argc, args));
}

template <typename T>
void DS_Destroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (!DsKind<T>::Destroy(Arg_Int32(args, 0))) DS_ReportBadId();
}

template <typename T>
void DS_Clear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) object->Clear();
}

// Destination first, as the scripts write it.
template <typename T>
void DS_Copy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  const int32_t toId = Arg_Int32(args, 0), fromId = Arg_Int32(args, 1);
  T* to = DsKind<T>::Table().Get(toId);
  T* from = DsKind<T>::Table().Get(fromId);
  if (to == nullptr || from == nullptr) {
    DS_ReportBadId();
    return;
  }
  DsKind<T>::Copy(to, toId, from, fromId);
}

template <typename T>
void DS_Size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) RValue_AssignReal(&result, object->Size());
}

template <typename T>
void DS_Empty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) RValue_AssignReal(&result, object->Empty() ? 1.0 : 0.0);
}

template <typename T>
void DS_Write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) RValue_SetString(&result, object->ToText().c_str());
}

template <typename T>
void DS_Read(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) DsKind<T>::Read(object, Arg_String(args, 1), argc, args);
}

// A read of one stored value (a pop, a head, a minimum...): the result is a
// copy of it, or stays as it was when there is none.
template <typename T, auto kTake>
void DS_TakeValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (T* object = DS_Resolve<T>(args)) {
    if (const RValue* value = (object->*kTake)()) RValue_Assign(&result, value);
  }
}

// Adds every argument after the id, in order. A call with nothing to add
// is reported as a bad id when `kReportNothing` (push and list add), and
// does nothing otherwise (enqueue).
template <typename T, auto kAdd, bool kReportNothing>
void DS_AddEach(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  [[maybe_unused]] typename DsKind<T>::Hold hold;
  if (argc < 2) {
    if (kReportNothing) DS_ReportBadId();
    return;
  }
  if (T* object = DS_Resolve<T>(args)) {
    for (int i = 1; i < argc; ++i) (object->*kAdd)(&args[i]);
  }
}

// True when `id` names a structure of the kind whose ds_exists number is
// `type`, among the kinds listed.
template <typename... T>
bool DS_ExistsAmong(int32_t type, int32_t id) {
  return ((type == DsKind<T>::kType && DsKind<T>::Table().Get(id) != nullptr) || ...);
}

void DS_RegisterStackQueueList();
void DS_RegisterMap();
void DS_RegisterPriorityGrid();

DS_BUILTIN(ds_grid_set);
DS_BUILTIN(ds_grid_get);
void DS_GridSetUnchecked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void DS_GridGetUnchecked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
