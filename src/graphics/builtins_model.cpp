// The d3d_model builtins: models made, cleared, saved and loaded (save-area
// files or buffers), drawn, and their commands added one builtin a kind.
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "builtins_internal.h"
#include "model3d.h"

namespace {

GRAPHICS_BUILTIN(F_ModelCreate) {
  GRAPHICS_NEED(0);
  ResultReal(result, Model3D_Create());
}
GRAPHICS_BUILTIN(F_ModelDestroy) {
  GRAPHICS_NEED(1);
  Model3D_Destroy(Arg_Int32(args, 0));
}
GRAPHICS_BUILTIN(F_ModelClear) {
  GRAPHICS_NEED(1);
  Model3D_Clear(Arg_Int32(args, 0));
}

// The save area's copy when there is one, else the game's own file.
GRAPHICS_BUILTIN(F_ModelLoad) {
  GRAPHICS_NEED(2);
  const char* name = Arg_String(args, 1);
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (bytes == nullptr) {
    DebugConsole()->Output("d3d_model_load - unable to find file %s\n", name);
    return ResultReal(result, 0);
  }
  Model3D_Parse(Arg_Int32(args, 0), reinterpret_cast<const char*>(bytes), length);
  MEM_FREE(bytes);
  ResultReal(result, 1);
}
GRAPHICS_BUILTIN(F_ModelSave) {
  GRAPHICS_NEED(2);
  Model3D_Save(Arg_Int32(args, 0), Arg_String(args, 1));
}
GRAPHICS_BUILTIN(F_ModelLoadBuffer) {
  GRAPHICS_NEED(2);
  DebugConsole()->Output("Calling d3d_model_load_buffer\n");
  Model3D_LoadBuffer(Arg_Int32(args, 0), Buffer_GetFromIndex(Arg_Int32(args, 1)));
}
GRAPHICS_BUILTIN(F_ModelSaveBuffer) {
  GRAPHICS_NEED(2);
  Model3D_SaveBuffer(Arg_Int32(args, 0), Buffer_GetFromIndex(Arg_Int32(args, 1)));
}
GRAPHICS_BUILTIN(F_ModelDraw) {
  GRAPHICS_NEED(5);
  Model3D_Draw(Arg_Int32(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_PtrOrInt(args, 4));
}

// A command of `kind` from the arguments after the model index: reals read
// as floats, the integer values as 32-bit integers (closed by its lowest byte).
template <int32_t kind, int values>
GRAPHICS_BUILTIN(F_ModelCommand) {
  GRAPHICS_NEED(values + 1);
  ModelCommand c;
  c.kind = kind;
  for (int k = 0; k < values; ++k) {
    const bool closed = (kind == MODEL_CYLINDER || kind == MODEL_CONE) && k == 8;
    if (!ModelCommand_IsInteger(kind, k)) c.value[k] = Arg_Float(args, k + 1);
    else if (closed) c.integer[k] = int32_t(Arg_UInt32(args, k + 1) & 0xFF);
    else c.integer[k] = Arg_Int32(args, k + 1);
  }
  Model3D_AddCommand(Arg_Int32(args, 0), c);
}

// clang-format off
const BuiltinSpec kModels[] = {
    {"d3d_model_create", F_ModelCreate, 0},
    {"d3d_model_destroy", F_ModelDestroy, 1},
    {"d3d_model_clear", F_ModelClear, 1},
    {"d3d_model_load", F_ModelLoad, 2},
    {"d3d_model_save", F_ModelSave, 2},
    {"d3d_model_load_buffer", F_ModelLoadBuffer, 2},
    {"d3d_model_save_buffer", F_ModelSaveBuffer, 2},
    {"d3d_model_draw", F_ModelDraw, 5},
    {"d3d_model_primitive_begin", F_ModelCommand<0, 1>, 2},
    {"d3d_model_primitive_end", F_ModelCommand<1, 0>, 1},
    {"d3d_model_vertex", F_ModelCommand<2, 3>, 4},
    {"d3d_model_vertex_color", F_ModelCommand<3, 5>, 6},
    {"d3d_model_vertex_colour", F_ModelCommand<3, 5>, 6},
    {"d3d_model_vertex_texture", F_ModelCommand<4, 5>, 6},
    {"d3d_model_vertex_texture_color", F_ModelCommand<5, 7>, 8},
    {"d3d_model_vertex_texture_colour", F_ModelCommand<5, 7>, 8},
    {"d3d_model_vertex_normal", F_ModelCommand<6, 6>, 7},
    {"d3d_model_vertex_normal_color", F_ModelCommand<7, 8>, 9},
    {"d3d_model_vertex_normal_colour", F_ModelCommand<7, 8>, 9},
    {"d3d_model_vertex_normal_texture", F_ModelCommand<8, 8>, 9},
    {"d3d_model_vertex_normal_texture_color", F_ModelCommand<9, 10>, 11},
    {"d3d_model_vertex_normal_texture_colour", F_ModelCommand<9, 10>, 11},
    {"d3d_model_block", F_ModelCommand<10, 8>, 9},
    {"d3d_model_cylinder", F_ModelCommand<11, 10>, 11},
    {"d3d_model_cone", F_ModelCommand<12, 10>, 11},
    {"d3d_model_ellipsoid", F_ModelCommand<13, 9>, 10},
    {"d3d_model_wall", F_ModelCommand<14, 8>, 9},
    {"d3d_model_floor", F_ModelCommand<15, 8>, 9},
};
// clang-format on

}  // namespace

void InitModelFunctions() { Builtin_RegisterTable(kModels); }
