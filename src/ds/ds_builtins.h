// Shared pieces of the ds_* builtin families.
#pragma once

#include "core/args.h"
#include "core/builtins.h"
#include "ds/ds_ids.h"

#define DS_BUILTIN(name) \
  void F_##name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The structure named by argument `index`, or null after the report.
template <typename T>
T* DS_Resolve(DsSlotTable<T>& table, RValue* args, int index) {
  T* object = table.Get(Arg_Int32(args, index));
  if (object == nullptr) DS_ReportBadId();
  return object;
}

// The optional legacy flag of the read builtins: a third argument above 0.
inline bool DS_LegacyFlag(int argc, RValue* args) { return argc == 3 && Arg_Int32(args, 2) > 0; }

void DS_RegisterStackQueueList();
void DS_RegisterMap();
void DS_RegisterPriorityGrid();

DS_BUILTIN(ds_grid_set);
DS_BUILTIN(ds_grid_get);
void DS_GridSetUnchecked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void DS_GridGetUnchecked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
