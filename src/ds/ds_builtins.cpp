// The builtins on ids of any kind and the registration of the ds_* family.
#include "ds_builtins.h"

#include "ds/ds.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

template <typename T>
bool Occupied(const DsSlotTable<T>& table, int64_t id) {
  return table.Get(id) != nullptr;
}

DS_BUILTIN(ds_exists) {
  DSLockGuard lock;
  const int32_t id = Arg_Int32(args, 0);
  bool exists = false;
  switch (Arg_Int32(args, 1)) {
    case DS_TYPE_MAP:
      exists = Occupied(DS_MapTable(), id);
      break;
    case DS_TYPE_LIST:
      exists = Occupied(DS_ListTable(), id);
      break;
    case DS_TYPE_STACK:
      exists = Occupied(DS_StackTable(), id);
      break;
    case DS_TYPE_QUEUE:
      exists = Occupied(DS_QueueTable(), id);
      break;
    case DS_TYPE_GRID:
      exists = Occupied(DS_GridTable(), id);
      break;
    case DS_TYPE_PRIORITY:
      exists = Occupied(DS_PriorityTable(), id);
      break;
    default:
      break;
  }
  RValue_AssignReal(&result, exists ? 1.0 : 0.0);
}

DS_BUILTIN(ds_set_precision) { DS_SetPrecision(Arg_Real(args, 0)); }

}  // namespace

void InitDataStructureFunctions() {
  static const BuiltinSpec kDataStructureBuiltins[] = {
      {"ds_set_precision", F_ds_set_precision, 1, true},
      {"ds_exists", F_ds_exists, 2, true},
  };
  Builtin_RegisterTable(kDataStructureBuiltins);
  DS_RegisterStackQueueList();
  DS_RegisterMap();
  DS_RegisterPriorityGrid();
}

void InitDataStructureAccessors(bool validate) {
  DS_SetReleaseMode(!validate);
  Builtin_Rebind("ds_grid_set", validate ? F_ds_grid_set : DS_GridSetUnchecked);
  Builtin_Rebind("ds_grid_get", validate ? F_ds_grid_get : DS_GridGetUnchecked);
}
