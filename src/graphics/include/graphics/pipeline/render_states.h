// The pipeline's first layer, over the device alone.
//
// The render state cache: every fixed-function setting the runner changes goes
// through one CRenderStateManager, which keeps the pending value (what the
// game asked for) and the device value (last sent) of each state and sends
// only the changed ones, right before the batcher draws. It also holds the
// GPU state stack and the named setters of the drawing builtins.
#pragma once

#include <cstdint>

#include "graphics/device.h"

constexpr int GR_RENDER_STATE_COUNT = 36;
constexpr int GR_SAMPLER_STAGES = 8;
constexpr int GR_SAMPLER_STATES = 10;
constexpr int GR_SAMPLER_STATE_COUNT = GR_SAMPLER_STAGES * GR_SAMPLER_STATES;
constexpr int GR_STATE_STACK_DEPTH = 32;
static_assert(GR_RENDER_STATE_COUNT <= 64 && GR_SAMPLER_STATE_COUNT <= 128, "dirty states are kept as bits");

// Engine render-state indexes.
enum GR_RenderStateIndex : int {
  // clang-format off
  GR_RS_ZENABLE = 1, GR_RS_FILLMODE = 2, GR_RS_SHADEMODE = 3, GR_RS_ZWRITEENABLE = 4,
  GR_RS_ALPHATESTENABLE = 5, GR_RS_SRCBLEND = 6, GR_RS_DESTBLEND = 7, GR_RS_CULLMODE = 8,
  GR_RS_ZFUNC = 9, GR_RS_ALPHAREF = 10, GR_RS_ALPHAFUNC = 11, GR_RS_BLENDENABLE = 12,
  GR_RS_FOGENABLE = 13, GR_RS_FOGCOLOR = 15, GR_RS_FOGTABLEMODE = 16, GR_RS_FOGSTART = 17,
  GR_RS_FOGEND = 18, GR_RS_RANGEFOG = 20, GR_RS_LIGHTING = 21, GR_RS_FOGVERTEXMODE = 23,
  GR_RS_COLORWRITEENABLE = 24, GR_RS_STENCILENABLE = 25, GR_RS_STENCILFAIL = 26,
  GR_RS_STENCILZFAIL = 27, GR_RS_STENCILPASS = 28, GR_RS_STENCILFUNC = 29, GR_RS_STENCILREF = 30,
  GR_RS_STENCILMASK = 31, GR_RS_STENCILWRITEMASK = 32, GR_RS_SEPALPHAENABLE = 33,
  GR_RS_SRCBLENDALPHA = 34, GR_RS_DESTBLENDALPHA = 35,
  // clang-format on
};
// Engine sampler-state numbers (per stage).
enum GR_SamplerStateIndex : int {
  // clang-format off
  GR_SS_MAGFILTER = 0, GR_SS_MINFILTER = 1, GR_SS_ADDRESSU = 2, GR_SS_ADDRESSV = 3,
  GR_SS_MIPFILTER = 4, GR_SS_MINMIP = 5, GR_SS_MAXMIP = 6, GR_SS_MIPBIAS = 7,
  GR_SS_MAXANISO = 8, GR_SS_MIPENABLE = 9,
  // clang-format on
};

class CRenderStateManager {
 public:
  // Defaults everywhere, all dirty, stack emptied; resets the related draw
  // settings (fog, depth-test request, perspective, interpolation, repeat).
  void Init();
  void SetRenderState(int index, uint32_t value);
  void SetSamplerState(int stage, int state, uint32_t value);
  uint32_t GetRenderState(int index) const;
  uint32_t GetSamplerState(int stage, int state) const;
  // Sends the dirty states to the device (render states, then samplers).
  void Flush();
  // Marks all render states and stage 0's samplers dirty, then flushes.
  void ApplyAll();
  void PushState();
  void PopState();
  bool AnyDirty() const { return (renderDirty | samplerDirty[0] | samplerDirty[1]) != 0; }
  int Depth() const { return stackDepth; }
  // Writes render states 1..35 little-endian into out (140 bytes); returns 35.
  int SaveToBytes(uint8_t* out) const;
  // Whether a state's pending value differs from what the device holds.
  bool RenderDirty(int index) const { return (renderDirty >> index & 1) != 0; }

 private:
  void SetSamplerFlat(int flat, uint32_t value);
  void MarkSampler(int flat, bool dirty);

  // One bit a state: a flush visits only the states that changed, lowest
  // first, as a draw comes after nearly every flush and few states change.
  uint64_t renderDirty = 0;
  uint64_t samplerDirty[2] = {};
  uint32_t deviceRender[GR_RENDER_STATE_COUNT] = {};
  uint32_t deviceSampler[GR_SAMPLER_STATE_COUNT] = {};
  uint32_t pendingRender[GR_RENDER_STATE_COUNT] = {};
  uint32_t pendingSampler[GR_SAMPLER_STATE_COUNT] = {};
  uint32_t stack[GR_STATE_STACK_DEPTH][GR_RENDER_STATE_COUNT + GR_SAMPLER_STATE_COUNT] = {};
  int stackDepth = 0;
};

CRenderStateManager& GR_RenderStates();

// Where the manager's messages go (the output console once the runner is up);
// by default standard output.
void GR_SetMessageOutput(void (*output)(const char* text));
void GR_OutputMessage(const char* text);

// Device appliers: engine state and value to the device's state and value.
void GR_D3D_ApplyRenderState(int index, uint32_t value);
void GR_D3D_ApplySamplerState(int stage, int state, uint32_t value);
void GR_D3D_EnableNormalizeNormals();
void GR_D3D_SetStageBlending(bool on);

// Related draw settings.
struct GR_FogSettings {
  bool enabled = false;
  uint32_t colour = 0;  // ARGB
  float start = 0.0f, end = 1.0f;
};
const GR_FogSettings& GR_GetFog();
bool GR_GetZTestRequest();
bool GR_GetPerspectiveEnabled();

// Named setters of the drawing builtins (pending only).
void GR_SetBlendMode(int mode);
void GR_SetBlendFactors(uint32_t src, uint32_t dest);
void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void GR_SetCulling(bool on);
void GR_SetZTest(bool on);
// Whether 3D mode is on, as the transform says at every change: the z test
// asked for applies only then.
void GR_SetZTest3DMode(bool on);
void GR_SetZWrite(bool on);
void GR_SetLighting(bool on);
void GR_SetShading(bool smooth);
void GR_SetFog(bool enable, uint32_t colour, int16_t start, int16_t end);  // colour 0xBBGGRR
// Re-sends the fog range for the current projection.
void GR_UpdateFogRange();
// The projection's kind and depth range, handed over by the transform
// whenever they change (GR_SetProjection).
void GR_SetFogProjection(bool orthographic, float nearPlane, float farPlane);
void GR_SetAlphaTest(bool on);
bool GR_GetAlphaTest();
void GR_SetAlphaTestRef(uint32_t ref);
uint32_t GR_GetAlphaTestRef();
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationStage(int stage, bool on);
bool GR_GetTextureInterpolation();
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatStage(int stage, bool on);
bool GR_GetTextureRepeat();
void GR_SetPerspectiveEnabled(bool on);
