// The clear drawn instead of asked of the device, for drivers whose clears
// go wrong ("-intel"): a quad over the whole target at the clear depth, with
// depth always passing and writes limited to what the clear names.
#include "graphics/pipeline/frames.h"
#include "graphics/pipeline/shader.h"

void GR_D3D_ManualClear(uint32_t argb, float depth, uint32_t flags) {
  Matrix4x4 view, world, projection, identity;
  GR_D3D_GetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  GR_D3D_GetMatrix(GR_MATRIX_PROJECTION, projection);
  Matrix_BuildIdentity(identity);
  ShaderRecord* shader = Shader_Requested();
  CRenderStateManager& states = GR_RenderStates();
  states.PushState();
  Shader_Select(nullptr);
  Shader_Apply();
  constexpr uint32_t kAlways = 8, kNoCulling = 0;
  states.SetRenderState(GR_RS_ZENABLE, 1);
  states.SetRenderState(GR_RS_ZFUNC, kAlways);
  states.SetRenderState(GR_RS_BLENDENABLE, 0);
  states.SetRenderState(GR_RS_ALPHATESTENABLE, 0);
  states.SetRenderState(GR_RS_LIGHTING, 0);
  states.SetRenderState(GR_RS_CULLMODE, kNoCulling);
  states.SetRenderState(GR_RS_COLORWRITEENABLE, (flags & D3DCLEAR_TARGET) != 0 ? 15 : 0);
  states.SetRenderState(GR_RS_ZWRITEENABLE, (flags & D3DCLEAR_ZBUFFER) != 0 ? 1 : 0);
  GR_SetHalfPixelCorrection(false);
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, identity);
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, identity);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, identity);
  if (auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLESTRIP, 0, GR_VERTEX_COLOUR, 4))) {
    const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], depth, argb};
  }
  GR_Batch_Flush();
  states.PopState();
  // Put back as they were: the projection already holds its correction.
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, world);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  Shader_Select(shader);
  Shader_Apply();
  GR_SetHalfPixelCorrection(true);
}
