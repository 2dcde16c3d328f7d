// The light builtins under both names: d3d_light (legacy games) and
// draw_light (new-style games, with the getters).
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "builtins_internal.h"
#include "graphics/draw.h"
#include "lights.h"

namespace {

// The index as an unsigned number: negative ones are out of range too.
bool LightIndex(RValue* args, int* index) {
  const uint32_t i = uint32_t(Arg_Int32(args, 0));
  if (i >= uint32_t(GR_LIGHT_COUNT)) {
    Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false);
    return false;
  }
  *index = int(i);
  return true;
}

GRAPHICS_BUILTIN(F_LightDefineAmbient) {
  GRAPHICS_NEED(1);
  GR_Light_DefineAmbient(Arg_UInt32(args, 0));
}
GRAPHICS_BUILTIN(F_LightDefineDirection) {
  GRAPHICS_NEED(5);
  int index = 0;
  if (!LightIndex(args, &index)) return;
  GR_Light_DefineDirection(index, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_UInt32(args, 4));
}
GRAPHICS_BUILTIN(F_LightDefinePoint) {
  GRAPHICS_NEED(6);
  int index = 0;
  if (!LightIndex(args, &index)) return;
  GR_Light_DefinePoint(index, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                       Arg_UInt32(args, 5));
}
GRAPHICS_BUILTIN(F_LightEnable) {
  GRAPHICS_NEED(2);
  int index = 0;
  if (!LightIndex(args, &index)) return;
  GR_Light_Enable(index, Arg_Bool(args, 1));
}
GRAPHICS_BUILTIN(F_SetLighting) {
  GRAPHICS_NEED(1);
  GR_Light_SetLighting((Arg_UInt32(args, 0) & 0xFF) != 0);
}
GRAPHICS_BUILTIN(F_LightGetAmbient) {
  GRAPHICS_NEED(0);
  ResultReal(result, double(GR_Lights().ambient));
}
GRAPHICS_BUILTIN(F_LightGet) {
  (void)self;
  if (argc != 1) return Error_Report("draw_light_get() - wrong number of arguments - should take light index", false);
  const uint32_t index = uint32_t(Arg_Int32(args, 0));
  if (index >= uint32_t(GR_LIGHT_COUNT)) return Error_Report("draw_light_get() - light index out of range", false);
  const GR_LightTables& t = GR_Lights();
  const float* vector = t.type[index] == 1 ? t.posRange[index] : t.direction[index];
  const float* c = t.colour[index];
  uint32_t packed = 0;
  for (int k = 0; k < 4; ++k) packed |= uint32_t(int32_t(c[k] * 255.0f)) << (8 * k);
  const double values[7] = {t.enabled[index], double(t.type[index]), vector[0], vector[1], vector[2],
                            vector[3],        double(packed)};
  Graphics_ReturnRealArray(result, 7, values);
}
GRAPHICS_BUILTIN(F_GetLighting) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_Lights().lighting ? 1 : 0);
}

// clang-format off
const BuiltinSpec kLegacyLights[] = {
    {"d3d_light_define_ambient", F_LightDefineAmbient, 1},
    {"d3d_light_define_direction", F_LightDefineDirection, 5},
    {"d3d_light_define_point", F_LightDefinePoint, 6},
    {"d3d_light_enable", F_LightEnable, 2},
};
const BuiltinSpec kLights[] = {
    {"draw_light_define_ambient", F_LightDefineAmbient, 1},
    {"draw_light_define_direction", F_LightDefineDirection, 5},
    {"draw_light_define_point", F_LightDefinePoint, 6},
    {"draw_light_enable", F_LightEnable, 2},
    {"draw_set_lighting", F_SetLighting, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0},
    {"draw_light_get", F_LightGet, 1},
    {"draw_get_lighting", F_GetLighting, 0},
};
// clang-format on

}  // namespace

void graphics_detail::RegisterLegacyLightFunctions() { Builtin_RegisterTable(kLegacyLights); }
void graphics_detail::RegisterLightFunctions() { Builtin_RegisterTable(kLights); }
