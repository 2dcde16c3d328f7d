// Priority queue and grid builtins.
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds_builtins.h"
#include "ds/containers.h"
#include "ds_priority.h"

namespace {

// ---------------------------------------------------------------------------
// Priority queues

CDS_Priority* Priority(RValue* args) { return DS_Resolve(DS_PriorityTable(), args, 0); }

DS_BUILTIN(ds_priority_add) {
  if (CDS_Priority* p = Priority(args)) p->Add(&args[1], &args[2]);
}

DS_BUILTIN(ds_priority_change_priority) {
  if (CDS_Priority* p = Priority(args)) p->ChangePriority(&args[1], &args[2]);
}

DS_BUILTIN(ds_priority_find_priority) {
  if (CDS_Priority* p = Priority(args)) {
    if (RValue* found = p->FindPriority(&args[1])) RValue_Assign(&result, found);
  }
}

DS_BUILTIN(ds_priority_delete_value) {
  if (CDS_Priority* p = Priority(args)) p->DeleteValue(&args[1]);
}

DS_BUILTIN(ds_priority_delete_min) {
  if (CDS_Priority* p = Priority(args)) p->DeleteMin(&result);
}

DS_BUILTIN(ds_priority_delete_max) {
  if (CDS_Priority* p = Priority(args)) p->DeleteMax(&result);
}

// ---------------------------------------------------------------------------
// Grids

CDS_Grid* Grid(RValue* args, int index = 0) { return DS_Resolve(DS_GridTable(), args, index); }

DS_BUILTIN(ds_grid_resize) {
  if (CDS_Grid* g = Grid(args)) g->Resize(Arg_Int32(args, 1), Arg_Int32(args, 2));
}

DS_BUILTIN(ds_grid_width) {
  CDS_Grid* g = Grid(args);
  RValue_AssignReal(&result, g != nullptr ? g->m_width : 0);
}

DS_BUILTIN(ds_grid_height) {
  CDS_Grid* g = Grid(args);
  RValue_AssignReal(&result, g != nullptr ? g->m_height : 0);
}

DS_BUILTIN(ds_grid_clear) {
  if (CDS_Grid* g = Grid(args)) g->ClearTo(&args[1]);
}

// The addressed cell, or null after the report (bad id) or the line (outside).
RValue* CheckedCell(RValue* args, bool report) {
  const int32_t id = Arg_Int32(args, 0), x = Arg_Int32(args, 1), y = Arg_Int32(args, 2);
  CDS_Grid* g = DS_GridTable().Get(id);
  if (g == nullptr) {
    if (report) DS_ReportBadId();
    return nullptr;
  }
  if (!g->Inside(x, y)) {
    if (report) {
      ErrorConsole()->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, g->m_width,
                             g->m_height);
    }
    return nullptr;
  }
  return g->Cell(x, y);
}

DS_BUILTIN(ds_grid_set_pre) {
  if (RValue* cell = CheckedCell(args, true)) {
    DS_SlotStore(cell, &args[3]);
    RValue_Assign(&result, &args[3]);
  }
}

DS_BUILTIN(ds_grid_set_post) {
  if (RValue* cell = CheckedCell(args, true)) {
    RValue_Assign(&result, cell);
    DS_SlotStore(cell, &args[3]);
  }
}

#define DS_GRID_APPLY(name, op)                                                             \
  DS_BUILTIN(name) {                                                                        \
    if (CDS_Grid* g = Grid(args))                                                           \
      g->ApplyAt(Arg_Int32(args, 0), op, Arg_Int32(args, 1), Arg_Int32(args, 2), &args[3]); \
  }
DS_GRID_APPLY(ds_grid_add, DSGRID_ADD)
DS_GRID_APPLY(ds_grid_multiply, DSGRID_MULTIPLY)

#define DS_GRID_REGION(name, op)                                                                                    \
  DS_BUILTIN(name) {                                                                                                \
    if (CDS_Grid* g = Grid(args))                                                                                   \
      g->ApplyRegion(op, Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4), &args[5]); \
  }
DS_GRID_REGION(ds_grid_set_region, DSGRID_SET)
DS_GRID_REGION(ds_grid_add_region, DSGRID_ADD)
DS_GRID_REGION(ds_grid_multiply_region, DSGRID_MULTIPLY)

#define DS_GRID_DISK(name, op)                                                                                         \
  DS_BUILTIN(name) {                                                                                                   \
    if (CDS_Grid* g = Grid(args)) g->ApplyDisk(op, Arg_Real(args, 1), Arg_Real(args, 2), Arg_Real(args, 3), &args[4]); \
  }
DS_GRID_DISK(ds_grid_set_disk, DSGRID_SET)
DS_GRID_DISK(ds_grid_add_disk, DSGRID_ADD)
DS_GRID_DISK(ds_grid_multiply_disk, DSGRID_MULTIPLY)

#define DS_GRID_GRID_REGION(name, op)                                                                             \
  DS_BUILTIN(name) {                                                                                              \
    CDS_Grid* to = DS_GridTable().Get(Arg_Int32(args, 0));                                                        \
    CDS_Grid* from = DS_GridTable().Get(Arg_Int32(args, 1));                                                      \
    if (to == nullptr || from == nullptr) {                                                                       \
      DS_ReportBadId();                                                                                           \
      return;                                                                                                     \
    }                                                                                                             \
    to->ApplyGridRegion(op, from, Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4), Arg_Int32(args, 5), \
                        Arg_Int32(args, 6), Arg_Int32(args, 7));                                                  \
  }
DS_GRID_GRID_REGION(ds_grid_set_grid_region, DSGRID_SET)
DS_GRID_GRID_REGION(ds_grid_add_grid_region, DSGRID_ADD)
DS_GRID_GRID_REGION(ds_grid_multiply_grid_region, DSGRID_MULTIPLY)

#define DS_GRID_RECT_QUERY(name, method)                                                                  \
  DS_BUILTIN(name) {                                                                                      \
    if (CDS_Grid* g = Grid(args))                                                                         \
      g->method(&result, Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4)); \
  }
DS_GRID_RECT_QUERY(ds_grid_get_sum, GetSum)
DS_GRID_RECT_QUERY(ds_grid_get_max, GetMax)
DS_GRID_RECT_QUERY(ds_grid_get_min, GetMin)
DS_GRID_RECT_QUERY(ds_grid_get_mean, GetMean)

#define DS_GRID_DISK_QUERY(name, method)                                                                       \
  DS_BUILTIN(name) {                                                                                           \
    if (CDS_Grid* g = Grid(args)) g->method(&result, Arg_Real(args, 1), Arg_Real(args, 2), Arg_Real(args, 3)); \
  }
DS_GRID_DISK_QUERY(ds_grid_get_disk_sum, GetDiskSum)
DS_GRID_DISK_QUERY(ds_grid_get_disk_max, GetDiskMax)
DS_GRID_DISK_QUERY(ds_grid_get_disk_min, GetDiskMin)
DS_GRID_DISK_QUERY(ds_grid_get_disk_mean, GetDiskMean)

#define DS_GRID_RECT_SEARCH(name, method)                                                                           \
  DS_BUILTIN(name) {                                                                                                \
    if (CDS_Grid* g = Grid(args))                                                                                   \
      g->method(&result, Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4), &args[5]); \
  }
DS_GRID_RECT_SEARCH(ds_grid_value_exists, ValueExists)
DS_GRID_RECT_SEARCH(ds_grid_value_x, ValueX)
DS_GRID_RECT_SEARCH(ds_grid_value_y, ValueY)

#define DS_GRID_DISK_SEARCH(name, method)                                                    \
  DS_BUILTIN(name) {                                                                         \
    if (CDS_Grid* g = Grid(args))                                                            \
      g->method(&result, Arg_Real(args, 1), Arg_Real(args, 2), Arg_Real(args, 3), &args[4]); \
  }
DS_GRID_DISK_SEARCH(ds_grid_value_disk_exists, DiskValueExists)
DS_GRID_DISK_SEARCH(ds_grid_value_disk_x, DiskValueX)
DS_GRID_DISK_SEARCH(ds_grid_value_disk_y, DiskValueY)

DS_BUILTIN(ds_grid_shuffle) {
  if (CDS_Grid* g = Grid(args)) g->Shuffle();
}

DS_BUILTIN(ds_grid_sort) {
  if (CDS_Grid* g = Grid(args)) g->Sort(Arg_Int32(args, 1), Arg_Bool(args, 2) ? 1 : -1);
}

}  // namespace

DS_BUILTIN(ds_grid_set) {
  if (RValue* cell = CheckedCell(args, true)) DS_SlotStore(cell, &args[3]);
}

DS_BUILTIN(ds_grid_get) {
  if (RValue* cell = CheckedCell(args, true)) RValue_Assign(&result, cell);
}

// Release mode: no reports. Still bounded, so a bad id or cell does nothing.
void DS_GridSetUnchecked(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (RValue* cell = CheckedCell(args, false)) DS_SlotStore(cell, &args[3]);
}

void DS_GridGetUnchecked(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (RValue* cell = CheckedCell(args, false)) RValue_Assign(&result, cell);
}

void DS_RegisterPriorityGrid() {
  static const BuiltinSpec kPriorityGridBuiltins[] = {
      {"ds_priority_create", DS_Create<CDS_Priority>, 0, true},
      {"ds_priority_destroy", DS_Destroy<CDS_Priority>, 1, true},
      {"ds_priority_clear", DS_Clear<CDS_Priority>, 1, true},
      {"ds_priority_copy", DS_Copy<CDS_Priority>, 2, true},
      {"ds_priority_size", DS_Size<CDS_Priority>, 1, true},
      {"ds_priority_empty", DS_Empty<CDS_Priority>, 1, true},
      {"ds_priority_add", F_ds_priority_add, 3, true},
      {"ds_priority_change_priority", F_ds_priority_change_priority, 3, true},
      {"ds_priority_find_priority", F_ds_priority_find_priority, 2, true},
      {"ds_priority_delete_value", F_ds_priority_delete_value, 2, true},
      {"ds_priority_delete_min", F_ds_priority_delete_min, 1, true},
      {"ds_priority_find_min", DS_TakeValue<CDS_Priority, &CDS_Priority::FindMin>, 1, true},
      {"ds_priority_delete_max", F_ds_priority_delete_max, 1, true},
      {"ds_priority_find_max", DS_TakeValue<CDS_Priority, &CDS_Priority::FindMax>, 1, true},
      {"ds_priority_write", DS_Write<CDS_Priority>, 1, true},
      {"ds_priority_read", DS_Read<CDS_Priority>, 2, true},
      {"ds_grid_create", DS_Create<CDS_Grid>, 2, true},
      {"ds_grid_destroy", DS_Destroy<CDS_Grid>, 1, true},
      {"ds_grid_copy", DS_Copy<CDS_Grid>, 2, true},
      {"ds_grid_resize", F_ds_grid_resize, 3, true},
      {"ds_grid_width", F_ds_grid_width, 1, true},
      {"ds_grid_height", F_ds_grid_height, 1, true},
      {"ds_grid_clear", F_ds_grid_clear, 2, true},
      {"ds_grid_set", F_ds_grid_set, 4, true},
      {"ds_grid_set_pre", F_ds_grid_set_pre, 4, true},
      {"ds_grid_set_post", F_ds_grid_set_post, 4, true},
      {"ds_grid_get", F_ds_grid_get, 3, true},
      {"ds_grid_add", F_ds_grid_add, 4, true},
      {"ds_grid_multiply", F_ds_grid_multiply, 4, true},
      {"ds_grid_set_region", F_ds_grid_set_region, 6, true},
      {"ds_grid_add_region", F_ds_grid_add_region, 6, true},
      {"ds_grid_multiply_region", F_ds_grid_multiply_region, 6, true},
      {"ds_grid_set_disk", F_ds_grid_set_disk, 5, true},
      {"ds_grid_add_disk", F_ds_grid_add_disk, 5, true},
      {"ds_grid_multiply_disk", F_ds_grid_multiply_disk, 5, true},
      {"ds_grid_set_grid_region", F_ds_grid_set_grid_region, 8, true},
      {"ds_grid_add_grid_region", F_ds_grid_add_grid_region, 8, true},
      {"ds_grid_multiply_grid_region", F_ds_grid_multiply_grid_region, 8, true},
      {"ds_grid_get_sum", F_ds_grid_get_sum, 5, true},
      {"ds_grid_get_max", F_ds_grid_get_max, 5, true},
      {"ds_grid_get_min", F_ds_grid_get_min, 5, true},
      {"ds_grid_get_mean", F_ds_grid_get_mean, 5, true},
      {"ds_grid_get_disk_sum", F_ds_grid_get_disk_sum, 4, true},
      {"ds_grid_get_disk_max", F_ds_grid_get_disk_max, 4, true},
      {"ds_grid_get_disk_min", F_ds_grid_get_disk_min, 4, true},
      {"ds_grid_get_disk_mean", F_ds_grid_get_disk_mean, 4, true},
      {"ds_grid_value_exists", F_ds_grid_value_exists, 6, true},
      {"ds_grid_value_x", F_ds_grid_value_x, 6, true},
      {"ds_grid_value_y", F_ds_grid_value_y, 6, true},
      {"ds_grid_value_disk_exists", F_ds_grid_value_disk_exists, 5, true},
      {"ds_grid_value_disk_x", F_ds_grid_value_disk_x, 5, true},
      {"ds_grid_value_disk_y", F_ds_grid_value_disk_y, 5, true},
      {"ds_grid_shuffle", F_ds_grid_shuffle, 1, true},
      {"ds_grid_write", DS_Write<CDS_Grid>, 1, true},
      {"ds_grid_read", DS_Read<CDS_Grid>, 2, true},
      {"ds_grid_sort", F_ds_grid_sort, 3, true},
  };
  Builtin_RegisterTable(kPriorityGridBuiltins);
}
