// The builtins on ids of any kind and the registration of the ds_* family.
#include "ds_builtins.h"

#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

DS_BUILTIN(ds_exists) {
  DSLockGuard lock;
  const int32_t id = Arg_Int32(args, 0), type = Arg_Int32(args, 1);
  const bool exists = DS_ExistsAmong<CDS_Map, CDS_List, CDS_Stack, CDS_Queue, CDS_Grid, CDS_Priority>(type, id);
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
