// Colour, blend and draw-state builtins.
#include <algorithm>
#include <cstdio>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "builtins_internal.h"
#include "vertex_buffer.h"
#include "graphics/pipeline.h"
#include "graphics/graphics_setup.h"

namespace {

struct VectorSpriteAA {
  bool enabled = false;
  double level = 1.0;
};
VectorSpriteAA g_swf;

}  // namespace

bool GR_VectorAA_Enabled() { return g_swf.enabled; }
float GR_VectorAA_Level() { return float(g_swf.level); }

namespace {

GRAPHICS_BUILTIN(F_MakeColour) {
  GRAPHICS_NEED(3);
  ResultReal(result, Colour_MakeRGB(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2)));
}
GRAPHICS_BUILTIN(F_MakeColourHSV) {
  GRAPHICS_NEED(3);
  ColourHSV hsv;
  hsv.h = uint8_t(Arg_Int32(args, 0));
  hsv.s = uint8_t(Arg_Int32(args, 1));
  hsv.v = uint8_t(Arg_Int32(args, 2));
  ResultReal(result, ColourHSV_ToColour(hsv));
}
GRAPHICS_BUILTIN(F_ColourGetRed) {
  GRAPHICS_NEED(1);
  ResultReal(result, Arg_Int32(args, 0) % 256);
}
GRAPHICS_BUILTIN(F_ColourGetGreen) {
  GRAPHICS_NEED(1);
  ResultReal(result, (Arg_Int32(args, 0) / 256) % 256);
}
GRAPHICS_BUILTIN(F_ColourGetBlue) {
  GRAPHICS_NEED(1);
  ResultReal(result, (Arg_Int32(args, 0) / 65536) % 256);
}
GRAPHICS_BUILTIN(F_ColourGetHue) {
  GRAPHICS_NEED(1);
  ResultReal(result, Colour_ToHSV(uint32_t(Arg_Int32(args, 0))).h);
}
GRAPHICS_BUILTIN(F_ColourGetSaturation) {
  GRAPHICS_NEED(1);
  ResultReal(result, Colour_ToHSV(uint32_t(Arg_Int32(args, 0))).s);
}
GRAPHICS_BUILTIN(F_ColourGetValue) {
  GRAPHICS_NEED(1);
  ResultReal(result, Colour_ToHSV(uint32_t(Arg_Int32(args, 0))).v);
}
GRAPHICS_BUILTIN(F_MergeColour) {
  GRAPHICS_NEED(3);
  ResultReal(result, Colour_Merge(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Float(args, 2)));
}
GRAPHICS_BUILTIN(F_DrawSetColour) {
  GRAPHICS_NEED(1);
  GR_Draw_SetColour(uint32_t(Arg_Int32(args, 0)));
}
GRAPHICS_BUILTIN(F_DrawGetColour) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_Draw_GetColour() & 0xFFFFFFu);
}
GRAPHICS_BUILTIN(F_DrawSetAlpha) {
  GRAPHICS_NEED(1);
  GR_Draw_SetAlpha(Arg_Float(args, 0));
}
GRAPHICS_BUILTIN(F_DrawGetAlpha) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_Draw_GetAlpha());
}
GRAPHICS_BUILTIN(F_DrawSetBlendMode) {
  GRAPHICS_NEED(1);
  GR_SetBlendMode(Arg_Int32(args, 0));
}
GRAPHICS_BUILTIN(F_DrawSetBlendModeExt) {
  GRAPHICS_NEED(2);
  GR_SetBlendFactors(uint32_t(Arg_Int32(args, 0)), uint32_t(Arg_Int32(args, 1)));
}
GRAPHICS_BUILTIN(F_DrawSetColourWriteEnable) {
  GRAPHICS_NEED(4);
  GR_SetColourWriteEnable(Arg_Bool(args, 0), Arg_Bool(args, 1), Arg_Bool(args, 2), Arg_Bool(args, 3));
}
GRAPHICS_BUILTIN(F_DrawSetAlphaTest) {
  GRAPHICS_NEED(1);
  GR_SetAlphaTest(Arg_Bool(args, 0));
}
GRAPHICS_BUILTIN(F_DrawGetAlphaTest) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_GetAlphaTest() ? 1.0 : 0.0);
}
GRAPHICS_BUILTIN(F_DrawSetAlphaTestRef) {
  GRAPHICS_NEED(1);
  GR_SetAlphaTestRef(uint32_t(Arg_Int32(args, 0)));
}
GRAPHICS_BUILTIN(F_DrawGetAlphaTestRef) {
  GRAPHICS_NEED(0);
  ResultReal(result, double(GR_GetAlphaTestRef()));
}
GRAPHICS_BUILTIN(F_DrawClear) {
  GRAPHICS_NEED(1);
  GR_Draw_Clear(uint32_t(Arg_Int32(args, 0)) | 0xFF000000u);
}
GRAPHICS_BUILTIN(F_DrawClearAlpha) {
  GRAPHICS_NEED(2);
  GR_Draw_ClearAlpha(uint32_t(Arg_Int32(args, 0)), Arg_Float(args, 1));
}
GRAPHICS_BUILTIN(F_DrawEnableSwfAA) {
  GRAPHICS_NEED(1);
  g_swf.enabled = Arg_Bool(args, 0);
}
GRAPHICS_BUILTIN(F_DrawSetSwfAALevel) {
  GRAPHICS_NEED(1);
  g_swf.level = std::clamp(double(Arg_Float(args, 0)), 0.0, 1.0);
}
GRAPHICS_BUILTIN(F_DrawGetSwfAALevel) {
  GRAPHICS_NEED(0);
  ResultReal(result, g_swf.level);
}

// clang-format off
static const BuiltinSpec kColour[] = {
    {"make_color", F_MakeColour, 3, false},           {"make_colour", F_MakeColour, 3, false},
    {"make_color_rgb", F_MakeColour, 3, false},       {"make_colour_rgb", F_MakeColour, 3, false},
    {"make_color_hsv", F_MakeColourHSV, 3, false},    {"make_colour_hsv", F_MakeColourHSV, 3, false},
    {"color_get_red", F_ColourGetRed, 1, false},      {"colour_get_red", F_ColourGetRed, 1, false},
    {"color_get_green", F_ColourGetGreen, 1, false},  {"colour_get_green", F_ColourGetGreen, 1, false},
    {"color_get_blue", F_ColourGetBlue, 1, false},    {"colour_get_blue", F_ColourGetBlue, 1, false},
    {"color_get_hue", F_ColourGetHue, 1, false},      {"colour_get_hue", F_ColourGetHue, 1, false},
    {"color_get_saturation", F_ColourGetSaturation, 1, false},
    {"colour_get_saturation", F_ColourGetSaturation, 1, false},
    {"color_get_value", F_ColourGetValue, 1, false},  {"colour_get_value", F_ColourGetValue, 1, false},
    {"merge_color", F_MergeColour, 3, false},         {"merge_colour", F_MergeColour, 3, false},
    {"draw_set_color", F_DrawSetColour, 1, false},    {"draw_set_colour", F_DrawSetColour, 1, false},
    {"draw_get_color", F_DrawGetColour, 0, false},    {"draw_get_colour", F_DrawGetColour, 0, false},
    {"draw_set_alpha", F_DrawSetAlpha, 1, false},     {"draw_get_alpha", F_DrawGetAlpha, 0, false},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1, true},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, true},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, true},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, true},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1, false},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0, false},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1, false},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0, false},
    {"draw_clear", F_DrawClear, 1, false},            {"draw_clear_alpha", F_DrawClearAlpha, 2, false},
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1, true},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, true},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, true},
};
// clang-format on

}  // namespace

namespace graphics_detail {

bool HaveArgs(int argc, int needed) {
  if (argc >= needed) return true;
  char text[128];
  std::snprintf(text, sizeof text, "%s() - Illegal argument count", Builtin_RunningName());
  Error_Report(text, false);
  return false;
}

void RegisterColourFunctions() { Builtin_RegisterTable(kColour); }

}  // namespace graphics_detail

void InitGraphicsFunctions() {
  graphics_detail::RegisterColourFunctions();
  graphics_detail::RegisterShapeFunctions();
  graphics_detail::RegisterTextureFunctions();
  graphics_detail::RegisterSpriteFunctions();
  graphics_detail::RegisterSurfaceFunctions();
  Function_VertexFormat_Init();
  Function_VertexBuffer_Init();
}

bool Graphics_HaveArgs(int argc, int needed) { return graphics_detail::HaveArgs(argc, needed); }
