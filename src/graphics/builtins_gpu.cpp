// The gpu builtins of new-style games: they read and write the pending render
// and sampler states of the render-state manager (the device sees them at the
// next flush), push and pop whole state sets, and move the whole state to and
// from a ds_map. Float states (fog range, mip levels and bias) are kept as
// their float bits.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/graphics_setup.h"

namespace {

#define GPU_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Blend factors as the device numbers them.
enum : uint32_t { BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_INVSRCCOLOR = 4, BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6 };

CRenderStateManager& States() { return GR_RenderStates(); }

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The first row of an array argument, or empty for another kind.
bool ArrayRow(const RValue& v, int32_t* length, const RValue** items) {
  if (!v.IsArray() || v.arr == nullptr || v.arr->rowCount < 1) return false;
  *length = v.arr->rows[0].length;
  *items = v.arr->rows[0].items;
  return true;
}

// Arguments either given one by one or as one array: `out` gets `n` values.
// False (after the message) for another count or an array of the wrong size;
// `exact` arrays must hold exactly n values, others at least n.
bool Values(int argc, RValue* args, int n, bool exact, const char* countMessage, const char* arrayMessage,
            double* out) {
  if (argc == n) {
    for (int i = 0; i < n; ++i) out[i] = RValue_ToReal(&args[i]);
    return true;
  }
  int32_t length = 0;
  const RValue* items = nullptr;
  if (argc == 1 && ArrayRow(args[0], &length, &items)) {
    if (exact ? length != n : length < n) {
      Error_Report(arrayMessage, false);
      return false;
    }
    for (int i = 0; i < n; ++i) out[i] = RValue_ToReal(const_cast<RValue*>(&items[i]));
    return true;
  }
  Error_Report(argc == 1 ? arrayMessage : countMessage, false);
  return false;
}

bool One(int argc, const char* message) {
  if (argc == 1) return true;
  Error_Report(message, false);
  return false;
}

bool LowByte(RValue* args, int i) { return (Arg_UInt32(args, i) & 0xFF) != 0; }

// ---------------------------------------------------------------------------
// Render-state setters

#define GPU_SET_RENDER(fn, name, state, read)                                \
  GPU_BUILTIN(fn) {                                                          \
    ResultReal(result, -1);                                                  \
    if (!One(argc, name "() - should be passed a single parameter")) return; \
    States().SetRenderState(state, read);                                    \
  }
GPU_SET_RENDER(F_GpuSetBlendEnable, "gpu_set_blendenable", GR_RS_BLENDENABLE, Arg_Int32(args, 0))
GPU_SET_RENDER(F_GpuSetZTestEnable, "gpu_set_ztestenable", GR_RS_ZENABLE, Arg_Int32(args, 0))
GPU_SET_RENDER(F_GpuSetZFunc, "gpu_set_zfunc", GR_RS_ZFUNC, Arg_Int32(args, 0))
GPU_SET_RENDER(F_GpuSetZWriteEnable, "gpu_set_zwriteenable", GR_RS_ZWRITEENABLE, LowByte(args, 0))
GPU_SET_RENDER(F_GpuSetCullMode, "gpu_set_cullmode", GR_RS_CULLMODE, Arg_Int32(args, 0))
GPU_SET_RENDER(F_GpuSetAlphaTestEnable, "gpu_set_alphatestenable", GR_RS_ALPHATESTENABLE, LowByte(args, 0))
GPU_SET_RENDER(F_GpuSetAlphaTestRef, "gpu_set_alphatestref", GR_RS_ALPHAREF, Arg_Int32(args, 0))
GPU_SET_RENDER(F_GpuSetAlphaTestFunc, "gpu_set_alphatestfunc", GR_RS_ALPHAFUNC, Arg_Int32(args, 0))

GPU_BUILTIN(F_GpuSetFog) {
  ResultReal(result, -1);
  double v[4];
  if (!Values(argc, args, 4, true,
              "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
              "gpu_set_fog() - invalid array (must be 4 values)", v)) {
    return;
  }
  const bool enable = int32_t(v[0]) != 0;
  States().SetRenderState(GR_RS_FOGENABLE, enable);
  if (!enable) return;
  const uint32_t c = uint32_t(int32_t(v[1]));
  States().SetRenderState(GR_RS_FOGCOLOR, 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  States().SetRenderState(GR_RS_FOGSTART, FloatBits(float(v[2])));
  States().SetRenderState(GR_RS_FOGEND, FloatBits(float(v[3])));
}

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, bool separate) {
  States().SetRenderState(GR_RS_SRCBLEND, src);
  States().SetRenderState(GR_RS_DESTBLEND, dest);
  States().SetRenderState(GR_RS_SRCBLENDALPHA, srcAlpha);
  States().SetRenderState(GR_RS_DESTBLENDALPHA, destAlpha);
  States().SetRenderState(GR_RS_SEPALPHAENABLE, separate);
}

GPU_BUILTIN(F_GpuSetBlendMode) {
  ResultReal(result, -1);
  if (!One(argc, "gpu_set_blendmode() - should be passed a single parameter")) return;
  uint32_t src = BLEND_SRCALPHA, dest = BLEND_INVSRCALPHA;
  switch (Arg_Int32(args, 0)) {
    case 1: dest = BLEND_ONE; break;
    case 2: dest = BLEND_INVSRCCOLOR; break;
    case 3: src = BLEND_ZERO, dest = BLEND_INVSRCCOLOR; break;
    default: break;
  }
  SetBlend(src, dest, src, dest, false);
}

GPU_BUILTIN(F_GpuSetBlendModeExt) {
  ResultReal(result, -1);
  double v[2];
  if (!Values(argc, args, 2, false, "gpu_set_blendmode_ext() - should be passed two parameters",
              "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v)) {
    return;
  }
  SetBlend(uint32_t(int32_t(v[0])), uint32_t(int32_t(v[1])), uint32_t(int32_t(v[0])), uint32_t(int32_t(v[1])), false);
}

GPU_BUILTIN(F_GpuSetBlendModeExtSepAlpha) {
  ResultReal(result, -1);
  double v[4];
  if (!Values(argc, args, 4, true, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
              "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v)) {
    return;
  }
  SetBlend(uint32_t(int32_t(v[0])), uint32_t(int32_t(v[1])), uint32_t(int32_t(v[2])), uint32_t(int32_t(v[3])), true);
}

GPU_BUILTIN(F_GpuSetColourWriteEnable) {
  ResultReal(result, -1);
  double v[4];
  if (!Values(argc, args, 4, true, "gpu_set_colourwriteenable() - should be passed four parameters",
              "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v)) {
    return;
  }
  uint32_t mask = 0;
  for (int i = 0; i < 4; ++i) mask |= (int32_t(v[i]) != 0 ? 1u : 0u) << i;
  States().SetRenderState(GR_RS_COLORWRITEENABLE, mask);
}

// ---------------------------------------------------------------------------
// Sampler-state setters: all stages, or one (a stage above 7 is ignored).

void SetAllStages(int state, uint32_t value) {
  for (int s = 0; s < GR_SAMPLER_STAGES; ++s) States().SetSamplerState(s, state, value);
}
void SetStage(RValue* args, int state, uint32_t value) {
  const uint32_t stage = uint32_t(Arg_Int32(args, 0));
  if (stage < uint32_t(GR_SAMPLER_STAGES)) States().SetSamplerState(int(stage), state, value);
}

GPU_BUILTIN(F_GpuSetTexFilter) {
  ResultReal(result, -1);
  if (!One(argc, "gpu_set_texfilter() - should be passed a single parameter")) return;
  const uint32_t linear = LowByte(args, 0);
  SetAllStages(GR_SS_MINFILTER, linear);
  SetAllStages(GR_SS_MAGFILTER, linear);
}
GPU_BUILTIN(F_GpuSetTexFilterExt) {
  ResultReal(result, -1);
  if (argc != 2)
    return Error_Report("gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", false);
  const uint32_t linear = LowByte(args, 1);
  SetStage(args, GR_SS_MINFILTER, linear);
  SetStage(args, GR_SS_MAGFILTER, linear);
}
GPU_BUILTIN(F_GpuSetTexRepeat) {
  ResultReal(result, -1);
  if (!One(argc, "gpu_set_texrepeat() - should be passed a single parameter")) return;
  const uint32_t address = LowByte(args, 0) ? 0 : 1;
  SetAllStages(GR_SS_ADDRESSU, address);
  SetAllStages(GR_SS_ADDRESSV, address);
}
GPU_BUILTIN(F_GpuSetTexRepeatExt) {
  ResultReal(result, -1);
  if (argc != 2)
    return Error_Report("gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)", false);
  const uint32_t address = LowByte(args, 1) ? 0 : 1;
  SetStage(args, GR_SS_ADDRESSU, address);
  SetStage(args, GR_SS_ADDRESSV, address);
}

#define GPU_SET_SAMPLER(all, one, name, state, read)                                    \
  GPU_BUILTIN(all) {                                                                    \
    ResultReal(result, -1);                                                             \
    if (!One(argc, "gpu_set_" name "() - should be passed a single parameter")) return; \
    const int i = 0;                                                                    \
    SetAllStages(state, read);                                                          \
  }                                                                                     \
  GPU_BUILTIN(one) {                                                                    \
    ResultReal(result, -1);                                                             \
    if (argc != 2) return Error_Report(kExtMessage_##state, false);                     \
    const int i = 1;                                                                    \
    SetStage(args, state, read);                                                        \
  }
const char* const kExtMessage_GR_SS_MIPFILTER =
    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)";
const char* const kExtMessage_GR_SS_MIPBIAS =
    "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)";
const char* const kExtMessage_GR_SS_MINMIP =
    "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)";
const char* const kExtMessage_GR_SS_MAXMIP =
    "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)";
const char* const kExtMessage_GR_SS_MIPENABLE =
    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)";
GPU_SET_SAMPLER(F_GpuSetTexMipFilter, F_GpuSetTexMipFilterExt, "texmipfilter", GR_SS_MIPFILTER, Arg_UInt32(args, i))
GPU_SET_SAMPLER(F_GpuSetTexMipBias, F_GpuSetTexMipBiasExt, "texmipbias", GR_SS_MIPBIAS, FloatBits(Arg_Float(args, i)))
GPU_SET_SAMPLER(F_GpuSetTexMinMip, F_GpuSetTexMinMipExt, "texminmip", GR_SS_MINMIP, FloatBits(Arg_Float(args, i)))
GPU_SET_SAMPLER(F_GpuSetTexMaxMip, F_GpuSetTexMaxMipExt, "texmaxmip", GR_SS_MAXMIP, FloatBits(Arg_Float(args, i)))
GPU_SET_SAMPLER(F_GpuSetTexMipEnable, F_GpuSetTexMipEnableExt, "texmipenable", GR_SS_MIPENABLE, Arg_UInt32(args, i))

bool AnisoInRange(int32_t v) {
  if (v >= 1 && v <= 16) return true;
  DebugConsole()->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
  return false;
}
GPU_BUILTIN(F_GpuSetTexMaxAniso) {
  ResultReal(result, -1);
  if (!One(argc, "gpu_set_texmaxaniso() - should be passed a single parameter")) return;
  if (const int32_t v = Arg_Int32(args, 0); AnisoInRange(v)) SetAllStages(GR_SS_MAXANISO, uint32_t(v));
}
GPU_BUILTIN(F_GpuSetTexMaxAnisoExt) {
  ResultReal(result, -1);
  if (argc != 2) {
    return Error_Report("gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)",
                        false);
  }
  if (const int32_t v = Arg_Int32(args, 1); AnisoInRange(v)) SetStage(args, GR_SS_MAXANISO, uint32_t(v));
}

// ---------------------------------------------------------------------------
// Getters

bool NoArgs(int argc, const char* message) {
  if (argc == 0) return true;
  Error_Report(message, false);
  return false;
}

#define GPU_GET_RENDER(fn, name, expr, dflt)                             \
  GPU_BUILTIN(fn) {                                                      \
    (void)args;                                                          \
    ResultReal(result, dflt);                                            \
    if (!NoArgs(argc, name "() - shouldn't take any arguments")) return; \
    ResultReal(result, double(expr));                                    \
  }
uint32_t Render(int state) { return States().GetRenderState(state); }
GPU_GET_RENDER(F_GpuGetBlendEnable, "gpu_get_blendenable", Render(GR_RS_BLENDENABLE) != 0, 0)
GPU_GET_RENDER(F_GpuGetZTestEnable, "gpu_get_ztestenable", Render(GR_RS_ZENABLE) != 0, 0)
GPU_GET_RENDER(F_GpuGetZFunc, "gpu_get_zfunc", Render(GR_RS_ZFUNC), 0)
GPU_GET_RENDER(F_GpuGetZWriteEnable, "gpu_get_zwriteenable", Render(GR_RS_ZWRITEENABLE) != 0, 0)
GPU_GET_RENDER(F_GpuGetCullMode, "gpu_get_cullmode", Render(GR_RS_CULLMODE), 0)
GPU_GET_RENDER(F_GpuGetBlendModeSrc, "gpu_get_blendmode_src", Render(GR_RS_SRCBLEND), 0)
GPU_GET_RENDER(F_GpuGetBlendModeDest, "gpu_get_blendmode_dest", Render(GR_RS_DESTBLEND), 0)
GPU_GET_RENDER(F_GpuGetBlendModeSrcAlpha, "gpu_get_blendmode_srcalpha", Render(GR_RS_SRCBLENDALPHA), 0)
GPU_GET_RENDER(F_GpuGetBlendModeDestAlpha, "gpu_get_blendmode_destalpha", Render(GR_RS_DESTBLENDALPHA), 0)
GPU_GET_RENDER(F_GpuGetAlphaTestEnable, "gpu_get_alphatestenable", Render(GR_RS_ALPHATESTENABLE) != 0, 0)
GPU_GET_RENDER(F_GpuGetAlphaTestRef, "gpu_get_alphatestref", Render(GR_RS_ALPHAREF), 0)
GPU_GET_RENDER(F_GpuGetAlphaTestFunc, "gpu_get_alphatestfunc", Render(GR_RS_ALPHAFUNC), 0)
GPU_GET_RENDER(F_GpuGetTexFilter, "gpu_get_texfilter", States().GetSamplerState(0, GR_SS_MAGFILTER) == 1, 0)
GPU_GET_RENDER(F_GpuGetTexRepeat, "gpu_get_texrepeat", States().GetSamplerState(0, GR_SS_ADDRESSU) == 0, 0)

GPU_BUILTIN(F_GpuGetFog) {
  (void)argc, (void)args;
  const double v[4] = {Render(GR_RS_FOGENABLE) != 0 ? 1.0 : 0.0, double(Render(GR_RS_FOGCOLOR)),
                       BitsFloat(Render(GR_RS_FOGSTART)), BitsFloat(Render(GR_RS_FOGEND))};
  Graphics_ReturnRealArray(result, 4, v);
}

GPU_BUILTIN(F_GpuGetBlendMode) {
  (void)args;
  ResultReal(result, -1);
  if (!NoArgs(argc, "gpu_get_blendmode() - shouldn't take any arguments")) return;
  const uint32_t src = Render(GR_RS_SRCBLEND), dest = Render(GR_RS_DESTBLEND);
  if (src != Render(GR_RS_SRCBLENDALPHA) || dest != Render(GR_RS_DESTBLENDALPHA)) return;
  if (src == BLEND_SRCALPHA && dest == BLEND_INVSRCALPHA) ResultReal(result, 0);
  if (src == BLEND_SRCALPHA && dest == BLEND_ONE) ResultReal(result, 1);
  if (src == BLEND_SRCALPHA && dest == BLEND_INVSRCCOLOR) ResultReal(result, 2);
  if (src == BLEND_ZERO && dest == BLEND_INVSRCCOLOR) ResultReal(result, 3);
}

GPU_BUILTIN(F_GpuGetBlendModeExt) {
  (void)args;
  ResultReal(result, -1);
  if (!NoArgs(argc, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
  const double v[2] = {double(Render(GR_RS_SRCBLEND)), double(Render(GR_RS_DESTBLEND))};
  Graphics_ReturnRealArray(result, 2, v);
}

GPU_BUILTIN(F_GpuGetBlendModeExtSepAlpha) {
  (void)args;
  ResultReal(result, -1);
  if (!NoArgs(argc, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
  const double v[4] = {double(Render(GR_RS_SRCBLEND)), double(Render(GR_RS_DESTBLEND)),
                       double(Render(GR_RS_SRCBLENDALPHA)), double(Render(GR_RS_DESTBLENDALPHA))};
  Graphics_ReturnRealArray(result, 4, v);
}

GPU_BUILTIN(F_GpuGetColourWriteEnable) {
  (void)args;
  ResultReal(result, 0);
  if (!NoArgs(argc, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
  const uint32_t mask = Render(GR_RS_COLORWRITEENABLE);
  const double v[4] = {double(mask & 1), double((mask >> 1) & 1), double((mask >> 2) & 1), double((mask >> 3) & 1)};
  Graphics_ReturnRealArray(result, 4, v);
}

// A stage getter: the stage's state, or (for the plain form) stage 0's.
void GetStage(RValue& result, int argc, RValue* args, bool ext, int state, bool isFloat, double dflt,
              const char* message) {
  ResultReal(result, dflt);
  if (argc != (ext ? 1 : 0)) return Error_Report(message, false);
  const uint32_t stage = ext ? uint32_t(Arg_Int32(args, 0)) : 0;
  if (stage >= uint32_t(GR_SAMPLER_STAGES)) return;
  const uint32_t v = States().GetSamplerState(int(stage), state);
  ResultReal(result, isFloat ? double(BitsFloat(v)) : double(v));
}
GPU_BUILTIN(F_GpuGetTexFilterExt) {
  ResultReal(result, 0);
  if (argc != 1)
    return Error_Report("gpu_get_texfilter_ext() - wrong number of arguments - should take stage index", false);
  const uint32_t stage = uint32_t(Arg_Int32(args, 0));
  if (stage < uint32_t(GR_SAMPLER_STAGES))
    ResultReal(result, States().GetSamplerState(int(stage), GR_SS_MAGFILTER) == 1);
}
GPU_BUILTIN(F_GpuGetTexRepeatExt) {
  ResultReal(result, 0);
  if (argc != 1)
    return Error_Report("gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index", false);
  const uint32_t stage = uint32_t(Arg_Int32(args, 0));
  if (stage < uint32_t(GR_SAMPLER_STAGES))
    ResultReal(result, States().GetSamplerState(int(stage), GR_SS_ADDRESSU) == 0);
}

#define GPU_GET_STAGE(all, one, state, isFloat, allMessage, oneMessage)                     \
  GPU_BUILTIN(all) { GetStage(result, argc, args, false, state, isFloat, -1, allMessage); } \
  GPU_BUILTIN(one) { GetStage(result, argc, args, true, state, isFloat, -1, oneMessage); }
GPU_GET_STAGE(F_GpuGetTexMipFilter, F_GpuGetTexMipFilterExt, GR_SS_MIPFILTER, false,
              "gpu_get_texmipfilter() - shouldn't take any arguments",
              "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
GPU_GET_STAGE(F_GpuGetTexMipBias, F_GpuGetTexMipBiasExt, GR_SS_MIPBIAS, true,
              "gpu_get_texmipbias() - shouldn't take any parameters",
              "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
GPU_GET_STAGE(F_GpuGetTexMinMip, F_GpuGetTexMinMipExt, GR_SS_MINMIP, true,
              "gpu_get_texminmip() - shouldn't take any parameters",
              "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
GPU_GET_STAGE(F_GpuGetTexMaxMip, F_GpuGetTexMaxMipExt, GR_SS_MAXMIP, true,
              "gpu_get_texmaxmip() - shouldn't take any parameters",
              "gpu_get_texmaxmip_ext() - should take stage index")
GPU_GET_STAGE(F_GpuGetTexMaxAniso, F_GpuGetTexMaxAnisoExt, GR_SS_MAXANISO, false,
              "gpu_get_texmaxaniso() - shouldn't take any parameters",
              "gpu_get_texmaxaniso_ext() - should take stage index")
GPU_GET_STAGE(F_GpuGetTexMipEnable, F_GpuGetTexMipEnableExt, GR_SS_MIPENABLE, false,
              "gpu_get_texmipenable() - shouldn't take any parameters",
              "gpu_get_texmipenable_ext() - should take stage index")

// ---------------------------------------------------------------------------
// State sets

GPU_BUILTIN(F_GpuPushState) {
  (void)result, (void)argc, (void)args;
  States().PushState();
}
GPU_BUILTIN(F_GpuPopState) {
  (void)result, (void)argc, (void)args;
  States().PopState();
}

struct StateKey {
  const char* key;
  int state;
  bool isFloat;
};
// clang-format off
const StateKey kRenderKeys[] = {
    {"blendenable", GR_RS_BLENDENABLE, false},   {"ztestenable", GR_RS_ZENABLE, false},
    {"zfunc", GR_RS_ZFUNC, false},               {"zwriteenable", GR_RS_ZWRITEENABLE, false},
    {"fogenable", GR_RS_FOGENABLE, false},       {"fogcolor", GR_RS_FOGCOLOR, false},
    {"fogstart", GR_RS_FOGSTART, true},          {"fogend", GR_RS_FOGEND, true},
    {"cullmode", GR_RS_CULLMODE, false},         {"srcblend", GR_RS_SRCBLEND, false},
    {"destblend", GR_RS_DESTBLEND, false},       {"srcblendalpha", GR_RS_SRCBLENDALPHA, false},
    {"destblendalpha", GR_RS_DESTBLENDALPHA, false}, {"sepalphaenable", GR_RS_SEPALPHAENABLE, false},
    {"colorwriteenable", GR_RS_COLORWRITEENABLE, false}, {"alphatestenable", GR_RS_ALPHATESTENABLE, false},
    {"alphatestref", GR_RS_ALPHAREF, false},     {"alphatestfunc", GR_RS_ALPHAFUNC, false},
};
// clang-format on
const StateKey kSamplerKeys[] = {
    {"magfilter", GR_SS_MAGFILTER, false}, {"minfilter", GR_SS_MINFILTER, false}, {"mipfilter", GR_SS_MIPFILTER, false},
    {"addressu", GR_SS_ADDRESSU, false},   {"addressv", GR_SS_ADDRESSV, false},   {"mipmip", GR_SS_MINMIP, true},
    {"maxmip", GR_SS_MAXMIP, true},        {"mipbias", GR_SS_MIPBIAS, true},      {"maxaniso", GR_SS_MAXANISO, false},
    {"mipenable", GR_SS_MIPENABLE, false},
};

double AsReal(uint32_t v, bool isFloat) { return isFloat ? double(BitsFloat(v)) : double(v); }

GPU_BUILTIN(F_GpuGetState) {
  (void)argc, (void)args;
  ResultReal(result, -1);
  const int32_t id = DS_MapCreateFromPairs(0, nullptr);
  DS_Lock();
  if (CDS_Map* map = DS_GetMap(id); map != nullptr) {
    for (const StateKey& k : kRenderKeys) map->AddPair(k.key, AsReal(Render(k.state), k.isFloat), nullptr);
    for (const StateKey& k : kSamplerKeys) {
      for (int s = 0; s < GR_SAMPLER_STAGES; ++s) {
        const std::string key = k.key + std::to_string(s);
        map->AddPair(key.c_str(), AsReal(States().GetSamplerState(s, k.state), k.isFloat), nullptr);
      }
    }
  }
  DS_Unlock();
  ResultReal(result, id);
}

// A map value as the state's bits: floats as floats, the others as 32-bit
// integers (colours above 2^31 keep their bits).
uint32_t ValueFor(RValue* v, bool isFloat) {
  const double x = RValue_ToReal(v);
  if (isFloat) return FloatBits(float(x));
  return x == x && x > -4294967296.0 && x < 4294967296.0 ? uint32_t(int64_t(x)) : 0;
}

GPU_BUILTIN(F_GpuSetState) {
  ResultReal(result, -1);
  if (argc != 1) return Error_Report("gpu_set_state() - wrong number of arguments - should take ds_map", false);
  DS_Lock();
  CDS_Map* map = DS_GetMap(Arg_Int32(args, 0));
  if (map == nullptr) {
    DS_Unlock();
    return Error_Report("gpu_set_state() - ds_map index is invalid", false);
  }
  for (RValue* key = map->FindFirst(); key != nullptr; key = map->FindNext(key)) {
    if (!key->IsString()) continue;
    const char* text = RValue_StringText(key);
    CDS_MapEntry* entry = map->Find(key);
    if (text == nullptr || entry == nullptr) continue;
    bool done = false;
    for (const StateKey& k : kRenderKeys) {
      if (std::strcmp(text, k.key) == 0) {
        States().SetRenderState(k.state, ValueFor(&entry->value, k.isFloat));
        done = true;
        break;
      }
    }
    for (const StateKey& k : kSamplerKeys) {
      const size_t n = std::strlen(k.key);
      if (done || std::strncmp(text, k.key, n) != 0) continue;
      const char* digits = text + n;
      if (*digits < '0' || *digits > '9') continue;
      const long stage = std::strtol(digits, nullptr, 10);
      if (stage >= 0 && stage < GR_SAMPLER_STAGES) {
        States().SetSamplerState(int(stage), k.state, ValueFor(&entry->value, k.isFloat));
      }
      break;
    }
  }
  DS_Unlock();
}

const BuiltinSpec kGpuBuiltins[] = {
    {"gpu_set_blendenable", F_GpuSetBlendEnable, 1},
    {"gpu_set_ztestenable", F_GpuSetZTestEnable, 1},
    {"gpu_set_zfunc", F_GpuSetZFunc, 1},
    {"gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1},
    {"gpu_set_fog", F_GpuSetFog, -1},
    {"gpu_set_cullmode", F_GpuSetCullMode, 1},
    {"gpu_set_blendmode", F_GpuSetBlendMode, 1},
    {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1},
    {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1},
    {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1},
    {"gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1},
    {"gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1},
    {"gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1},
    {"gpu_set_texfilter", F_GpuSetTexFilter, 1},
    {"gpu_set_tex_filter", F_GpuSetTexFilter, 1},
    {"gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2},
    {"gpu_set_tex_filter_ext", F_GpuSetTexFilterExt, 2},
    {"gpu_set_texrepeat", F_GpuSetTexRepeat, 1},
    {"gpu_set_tex_repeat", F_GpuSetTexRepeat, 1},
    {"gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2},
    {"gpu_set_tex_repeat_ext", F_GpuSetTexRepeatExt, 2},
    {"gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1},
    {"gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2},
    {"gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1},
    {"gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2},
    {"gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1},
    {"gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2},
    {"gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1},
    {"gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2},
    {"gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1},
    {"gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2},
    {"gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1},
    {"gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2},
    {"gpu_get_blendenable", F_GpuGetBlendEnable, 0},
    {"gpu_get_ztestenable", F_GpuGetZTestEnable, 0},
    {"gpu_get_zfunc", F_GpuGetZFunc, 0},
    {"gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0},
    {"gpu_get_fog", F_GpuGetFog, 0},
    {"gpu_get_cullmode", F_GpuGetCullMode, 0},
    {"gpu_get_blendmode", F_GpuGetBlendMode, 0},
    {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0},
    {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0},
    {"gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0},
    {"gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0},
    {"gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0},
    {"gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0},
    {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0},
    {"gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0},
    {"gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0},
    {"gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0},
    {"gpu_get_texfilter", F_GpuGetTexFilter, 0},
    {"gpu_get_tex_filter", F_GpuGetTexFilter, 0},
    {"gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1},
    {"gpu_get_tex_filter_ext", F_GpuGetTexFilterExt, 1},
    {"gpu_get_texrepeat", F_GpuGetTexRepeat, 0},
    {"gpu_get_tex_repeat", F_GpuGetTexRepeat, 0},
    {"gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1},
    {"gpu_get_tex_repeat_ext", F_GpuGetTexRepeatExt, 1},
    {"gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0},
    {"gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1},
    {"gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0},
    {"gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1},
    {"gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0},
    {"gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1},
    {"gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0},
    {"gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1},
    {"gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0},
    {"gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1},
    {"gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0},
    {"gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1},
    {"gpu_push_state", F_GpuPushState, 0},
    {"gpu_pop_state", F_GpuPopState, 0},
    {"gpu_get_state", F_GpuGetState, 0},
    {"gpu_set_state", F_GpuSetState, 1},
};

}  // namespace

void InitGpuFunctions() { Builtin_RegisterTable(kGpuBuiltins); }
