// The mp_grid_* builtins: argument conversion around the motion-grid cores.
#include "core/builtins.h"
#include "world/instance/commands.h"
#include "world/movement/motion.h"
#include "motion_grid.h"
#include "world/world_run.h"
#include "builtin_cores.h"

namespace {

int32_t Grid(RValue* args) { return Arg_Int32(args, 0); }

void F_GridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_AssignReal(&result, MPGrid_Create(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2),
                                           Arg_Int32(args, 3), Arg_Int32(args, 4), Arg_Int32(args, 5)));
}

void F_GridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_Destroy(Grid(args)); }
void F_GridClearAll(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_ClearAll(Grid(args)); }

void F_GridClearCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  MPGrid_ClearCell(Grid(args), Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_GridClearRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  MPGrid_ClearRectangle(Grid(args), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4));
}

void F_GridAddCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  MPGrid_AddCell(Grid(args), Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_GridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_AssignReal(&result, MPGrid_GetCell(Grid(args), Arg_Int32(args, 1), Arg_Int32(args, 2)));
}

void F_GridAddRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  MPGrid_AddRectangle(Grid(args), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4));
}

void F_GridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t grid = Grid(args);
  if (MPGrid_Get(grid) == nullptr) return;
  const bool precise = Arg_Bool(args, 2);
  for (CInstance* in : Instance_ActiveTargets(self, other, Arg_Int32(args, 1))) MPGrid_AddInstance(grid, in, precise);
}

void F_GridPath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CPath* path = Motion_PathArgument(args, 1);
  if (path == nullptr) return;
  const bool found = MPGrid_Path(Grid(args), path, Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4),
                                 Arg_Int32(args, 5), Arg_Bool(args, 6));
  RValue_AssignReal(&result, found ? 1 : 0);
}

void F_GridDraw(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_Draw(Grid(args)); }

// Registered with one argument but reads two; without the second nothing is copied.
void F_GridToDSGrid(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 2) MPGrid_ToDSGrid(Grid(args), Arg_Int32(args, 1));
}

}  // namespace

void InitMotionGridFunctions() {
  static const BuiltinSpec kMotionGridBuiltins[] = {
      {"mp_grid_create", F_GridCreate, 6, true},
      {"mp_grid_destroy", F_GridDestroy, 1, true},
      {"mp_grid_clear_all", F_GridClearAll, 1, true},
      {"mp_grid_clear_cell", F_GridClearCell, 3, true},
      {"mp_grid_clear_rectangle", F_GridClearRectangle, 5, true},
      {"mp_grid_add_cell", F_GridAddCell, 3, true},
      {"mp_grid_get_cell", F_GridGetCell, 3, true},
      {"mp_grid_add_rectangle", F_GridAddRectangle, 5, true},
      {"mp_grid_add_instances", F_GridAddInstances, 3, true},
      {"mp_grid_path", F_GridPath, 7, true},
      {"mp_grid_draw", F_GridDraw, 1, true},
      {"mp_grid_to_ds_grid", F_GridToDSGrid, 1, true},
  };
  Builtin_RegisterTable(kMotionGridBuiltins);
}
