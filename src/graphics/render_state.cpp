// The render state cache, its stack, the device appliers and the named setters.
#include "graphics/pipeline/render_states.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "graphics/device.h"

namespace {

// clang-format off
constexpr uint32_t kRenderDefaults[GR_RENDER_STATE_COUNT] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0x00000000u /* 0.0f */,
    0x3F800000u /* 1.0f */, 0, 0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};
// clang-format on
constexpr uint32_t kSamplerDefaults[GR_SAMPLER_STATES] = {
    1, 1, 0, 0, 1, 0x00000000u /* 0.0f */, 0x41800000u /* 16.0f */, 0x00000000u /* 0.0f */, 16, 2};

// Engine render state index -> device render state (0: not sent).
// clang-format off
constexpr uint32_t kDeviceState[GR_RENDER_STATE_COUNT] = {
    0, D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, 0, D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART,
    D3DRS_FOGEND, 0, D3DRS_RANGEFOGENABLE, D3DRS_LIGHTING, 0, D3DRS_FOGVERTEXMODE,
    D3DRS_COLORWRITEENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, 0, 0, 0};
// clang-format on

CRenderStateManager g_states;
GR_FogSettings g_fog;
bool g_zTestRequest = true;
bool g_perspective = true;
bool g_zTest3DMode = false;
// The projection as the transform last set it: orthographic fog distances
// are scaled to its depth range.
struct FogProjection {
  bool orthographic = true;
  float nearPlane = 1.0f, farPlane = 32000.0f;
} g_fogProjection;
bool g_interpolation[GR_SAMPLER_STAGES];
bool g_repeat[GR_SAMPLER_STAGES];

// The lowest `count` bits.
constexpr uint64_t LowBits(int count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

void DefaultOutput(const char* text) { std::fputs(text, stdout); }
void (*g_output)(const char*) = DefaultOutput;

uint32_t MapBlend(uint32_t v) { return v >= 2 && v <= 17 ? v : 1; }
uint32_t MapCompare(uint32_t v) { return v >= 1 && v <= 7 ? v : 8; }
uint32_t MapStencilOp(uint32_t v) { return v >= 2 && v <= 8 ? v : 1; }
uint32_t MapFogMode(uint32_t v) { return v <= 2 ? v : D3DFOG_LINEAR; }

}  // namespace

CRenderStateManager& GR_RenderStates() { return g_states; }

void GR_SetMessageOutput(void (*output)(const char*)) { g_output = output != nullptr ? output : DefaultOutput; }
void GR_OutputMessage(const char* text) { g_output(text); }

// ---------------------------------------------------------------------------
// CRenderStateManager
// ---------------------------------------------------------------------------

void CRenderStateManager::Init() {
  g_fog = GR_FogSettings{};
  g_zTestRequest = true;
  g_perspective = true;
  for (int s = 0; s < GR_SAMPLER_STAGES; ++s) {
    g_interpolation[s] = true;
    g_repeat[s] = false;
  }
  for (int i = 0; i < GR_RENDER_STATE_COUNT; ++i) deviceRender[i] = pendingRender[i] = kRenderDefaults[i];
  for (int i = 0; i < GR_SAMPLER_STATE_COUNT; ++i)
    deviceSampler[i] = pendingSampler[i] = kSamplerDefaults[i % GR_SAMPLER_STATES];
  renderDirty = LowBits(GR_RENDER_STATE_COUNT);
  samplerDirty[0] = LowBits(std::min(GR_SAMPLER_STATE_COUNT, 64));
  samplerDirty[1] = LowBits(GR_SAMPLER_STATE_COUNT - 64);
  stackDepth = 0;
}

void CRenderStateManager::SetRenderState(int index, uint32_t value) {
  if (index < 0 || index >= GR_RENDER_STATE_COUNT || pendingRender[index] == value) return;
  pendingRender[index] = value;
  const uint64_t bit = uint64_t{1} << index;
  renderDirty = value != deviceRender[index] ? renderDirty | bit : renderDirty & ~bit;
}

void CRenderStateManager::MarkSampler(int flat, bool dirty) {
  uint64_t& word = samplerDirty[flat / 64];
  const uint64_t bit = uint64_t{1} << (flat % 64);
  word = dirty ? word | bit : word & ~bit;
}

void CRenderStateManager::SetSamplerFlat(int flat, uint32_t value) {
  if (pendingSampler[flat] == value) return;
  pendingSampler[flat] = value;
  MarkSampler(flat, value != deviceSampler[flat]);
}

void CRenderStateManager::SetSamplerState(int stage, int state, uint32_t value) {
  if (stage < 0 || stage >= GR_SAMPLER_STAGES || state < 0 || state >= GR_SAMPLER_STATES) return;
  SetSamplerFlat(stage * GR_SAMPLER_STATES + state, value);
}

uint32_t CRenderStateManager::GetRenderState(int index) const {
  return index >= 0 && index < GR_RENDER_STATE_COUNT ? pendingRender[index] : 0;
}

uint32_t CRenderStateManager::GetSamplerState(int stage, int state) const {
  if (stage < 0 || stage >= GR_SAMPLER_STAGES || state < 0 || state >= GR_SAMPLER_STATES) return 0;
  return pendingSampler[stage * GR_SAMPLER_STATES + state];
}

void CRenderStateManager::Flush() {
  for (uint64_t left = renderDirty; left != 0; left &= left - 1) {
    const int i = std::countr_zero(left);
    GR_D3D_ApplyRenderState(i, pendingRender[i]);
    deviceRender[i] = pendingRender[i];
  }
  renderDirty = 0;
  for (int word = 0; word < 2; ++word) {
    for (uint64_t left = samplerDirty[word]; left != 0; left &= left - 1) {
      const int i = word * 64 + std::countr_zero(left);
      GR_D3D_ApplySamplerState(i / GR_SAMPLER_STATES, i % GR_SAMPLER_STATES, pendingSampler[i]);
      deviceSampler[i] = pendingSampler[i];
    }
    samplerDirty[word] = 0;
  }
}

void CRenderStateManager::ApplyAll() {
  renderDirty = LowBits(GR_RENDER_STATE_COUNT);
  for (int i = 0; i < GR_SAMPLER_STATES; ++i) MarkSampler(i, true);
  Flush();
}

void CRenderStateManager::PushState() {
  if (stackDepth >= GR_STATE_STACK_DEPTH) {
    GR_OutputMessage("GPU state stack has run out of space\n");
    return;
  }
  uint32_t* level = stack[stackDepth++];
  std::memcpy(level, pendingRender, sizeof pendingRender);
  std::memcpy(level + GR_RENDER_STATE_COUNT, pendingSampler, sizeof pendingSampler);
}

void CRenderStateManager::PopState() {
  if (stackDepth > 0) --stackDepth;
  else GR_OutputMessage("Attempting to drop below bottom of GPU state stack\n");
  const uint32_t* level = stack[stackDepth];
  for (int i = 0; i < GR_RENDER_STATE_COUNT; ++i) SetRenderState(i, level[i]);
  for (int i = 0; i < GR_SAMPLER_STATE_COUNT; ++i) SetSamplerFlat(i, level[GR_RENDER_STATE_COUNT + i]);
}

int CRenderStateManager::SaveToBytes(uint8_t* out) const {
  for (int i = 1; i < GR_RENDER_STATE_COUNT; ++i) {
    uint32_t v = pendingRender[i];
    for (int b = 0; b < 4; ++b) *out++ = static_cast<uint8_t>(v >> (8 * b));
  }
  return GR_RENDER_STATE_COUNT - 1;
}

// ---------------------------------------------------------------------------
// Device appliers
// ---------------------------------------------------------------------------

void GR_D3D_ApplyRenderState(int index, uint32_t value) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || index < 1 || index > 32 || kDeviceState[index] == 0) return;
  switch (index) {
    case GR_RS_FILLMODE: value = value == 1 || value == 2 ? value : D3DFILL_SOLID; break;
    case GR_RS_SHADEMODE: value = value == 1 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD; break;
    case GR_RS_SRCBLEND:
    case GR_RS_DESTBLEND: value = MapBlend(value); break;
    case GR_RS_CULLMODE: value = value == 1 ? D3DCULL_CW : value == 2 ? D3DCULL_CCW : D3DCULL_NONE; break;
    case GR_RS_ZFUNC:
    case GR_RS_ALPHAFUNC:
    case GR_RS_STENCILFUNC: value = MapCompare(value); break;
    case GR_RS_FOGTABLEMODE:
    case GR_RS_FOGVERTEXMODE: value = MapFogMode(value); break;
    case GR_RS_COLORWRITEENABLE: value &= 15; break;
    case GR_RS_STENCILFAIL:
    case GR_RS_STENCILZFAIL:
    case GR_RS_STENCILPASS: value = MapStencilOp(value); break;
    default: break;
  }
  device->SetRenderState(kDeviceState[index], value);
}

void GR_D3D_ApplySamplerState(int stage, int state, uint32_t value) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || stage < 0 || stage >= GR_SAMPLER_STAGES) return;
  switch (state) {
    case GR_SS_MAGFILTER:
      device->SetSamplerState(stage, D3DSAMP_MAGFILTER, value == 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      break;
    case GR_SS_MINFILTER:
      device->SetSamplerState(stage, D3DSAMP_MINFILTER, value == 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      break;
    case GR_SS_ADDRESSU:
      device->SetSamplerState(stage, D3DSAMP_ADDRESSU, value == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
      break;
    case GR_SS_ADDRESSV:
      device->SetSamplerState(stage, D3DSAMP_ADDRESSV, value == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
      break;
    default: break;
  }
}

void GR_D3D_EnableNormalizeNormals() {
  if (GraphicsDevice* device = GR_D3D_Device()) device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
}

void GR_D3D_SetStageBlending(bool on) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  if (on) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  } else {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  }
}

// ---------------------------------------------------------------------------
// Named setters
// ---------------------------------------------------------------------------

const GR_FogSettings& GR_GetFog() { return g_fog; }
bool GR_GetZTestRequest() { return g_zTestRequest; }
bool GR_GetPerspectiveEnabled() { return g_perspective; }

void GR_SetBlendFactors(uint32_t src, uint32_t dest) {
  g_states.SetRenderState(GR_RS_SRCBLEND, src);
  g_states.SetRenderState(GR_RS_SRCBLENDALPHA, src);
  g_states.SetRenderState(GR_RS_DESTBLEND, dest);
  g_states.SetRenderState(GR_RS_DESTBLENDALPHA, dest);
}

void GR_SetBlendMode(int mode) {
  switch (mode) {
    case 1: GR_SetBlendFactors(5, 2); break;
    case 2: GR_SetBlendFactors(5, 4); break;
    case 3: GR_SetBlendFactors(1, 4); break;
    default: GR_SetBlendFactors(5, 6); break;
  }
}

void GR_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha) {
  g_states.SetRenderState(GR_RS_COLORWRITEENABLE, (red ? 1 : 0) + (green ? 2 : 0) + (blue ? 4 : 0) + (alpha ? 8 : 0));
}

void GR_SetCulling(bool on) { g_states.SetRenderState(GR_RS_CULLMODE, on ? 2 : 0); }

void GR_SetZTest(bool on) {
  g_zTestRequest = on;
  g_states.SetRenderState(GR_RS_ZENABLE, on && g_zTest3DMode ? 1 : 0);
}

void GR_SetZWrite(bool on) { g_states.SetRenderState(GR_RS_ZWRITEENABLE, on ? 1 : 0); }
void GR_SetLighting(bool on) { g_states.SetRenderState(GR_RS_LIGHTING, on ? 1 : 0); }
void GR_SetShading(bool smooth) { g_states.SetRenderState(GR_RS_SHADEMODE, smooth ? 2 : 1); }

void GR_SetFog(bool enable, uint32_t colour, int16_t start, int16_t end) {
  g_fog.start = start;
  g_fog.end = end;
  g_fog.colour = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  g_fog.enabled = enable;
  if (!enable) {
    g_states.SetRenderState(GR_RS_FOGENABLE, 0);
    return;
  }
  int caps = GR_D3D_FogCaps();
  if (caps == 1) {
    g_states.SetRenderState(GR_RS_FOGENABLE, 1);
    g_states.SetRenderState(GR_RS_FOGTABLEMODE, 3);
  } else if (caps == 2) {
    g_states.SetRenderState(GR_RS_FOGENABLE, 1);
    g_states.SetRenderState(GR_RS_FOGVERTEXMODE, 3);
    g_states.SetRenderState(GR_RS_RANGEFOG, 1);
  } else {
    GR_SetFog(false, colour, start, end);
    return;
  }
  g_states.SetRenderState(GR_RS_FOGCOLOR, g_fog.colour);
  GR_UpdateFogRange();
}

void GR_SetZTest3DMode(bool on) { g_zTest3DMode = on; }

void GR_SetFogProjection(bool orthographic, float nearPlane, float farPlane) {
  g_fogProjection = FogProjection{orthographic, nearPlane, farPlane};
}

void GR_UpdateFogRange() {
  const FogProjection& p = g_fogProjection;
  float start = g_fog.start, end = g_fog.end;
  if (p.orthographic) {
    double n = p.nearPlane, f = p.farPlane;
    start = static_cast<float>((g_fog.start - n) / (f - n));
    end = static_cast<float>((g_fog.end - n) / (f - n));
  }
  g_states.SetRenderState(GR_RS_FOGSTART, std::bit_cast<uint32_t>(start));
  g_states.SetRenderState(GR_RS_FOGEND, std::bit_cast<uint32_t>(end));
}

void GR_SetAlphaTest(bool on) {
  if (GR_D3D_Device() == nullptr) return;
  g_states.SetRenderState(GR_RS_ALPHATESTENABLE, on ? 1 : 0);
}
bool GR_GetAlphaTest() { return g_states.GetRenderState(GR_RS_ALPHATESTENABLE) != 0; }
void GR_SetAlphaTestRef(uint32_t ref) { g_states.SetRenderState(GR_RS_ALPHAREF, ref); }
uint32_t GR_GetAlphaTestRef() { return g_states.GetRenderState(GR_RS_ALPHAREF); }

void GR_SetTextureInterpolationStage(int stage, bool on) {
  if (stage < 0 || stage >= GR_SAMPLER_STAGES) return;
  g_interpolation[stage] = on;
  g_states.SetSamplerState(stage, GR_SS_MAGFILTER, on ? 1 : 0);
  g_states.SetSamplerState(stage, GR_SS_MINFILTER, on ? 1 : 0);
}
void GR_SetTextureInterpolation(bool on) {
  for (int s = 0; s < GR_SAMPLER_STAGES; ++s) GR_SetTextureInterpolationStage(s, on);
}
bool GR_GetTextureInterpolation() { return g_interpolation[0]; }

void GR_SetTextureRepeatStage(int stage, bool on) {
  if (stage < 0 || stage >= GR_SAMPLER_STAGES) return;
  g_repeat[stage] = on;
  g_states.SetSamplerState(stage, GR_SS_ADDRESSU, on ? 0 : 1);
  g_states.SetSamplerState(stage, GR_SS_ADDRESSV, on ? 0 : 1);
}
void GR_SetTextureRepeat(bool on) {
  for (int s = 0; s < GR_SAMPLER_STAGES; ++s) GR_SetTextureRepeatStage(s, on);
}
bool GR_GetTextureRepeat() { return g_repeat[0]; }

void GR_SetPerspectiveEnabled(bool on) { g_perspective = on; }
