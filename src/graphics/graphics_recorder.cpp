// Strips and fans to lists, recolouring, and drawing from device buffers.
#include "graphics_recorder.h"

#include "graphics/device.h"
#include "graphics/pipeline.h"

namespace {

GraphicsRecorder* g_active = nullptr;

constexpr uint32_t kRecordedFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152
constexpr uint32_t kListType[GraphicsRecorder::ListCount] = {D3DPT_TRIANGLELIST, D3DPT_LINELIST, D3DPT_POINTLIST};

}  // namespace

GraphicsRecorder* GR_Recorder_Active() { return g_active; }
void GR_Recorder_SetActive(GraphicsRecorder* recorder) { g_active = recorder; }

void GraphicsRecorder::AddPrimitive(uint32_t type, int32_t count, const GR_VertexNormalTextured* v) {
  if (count <= 0 || v == nullptr) return;
  auto& triangles = lists_[Triangles].vertices;
  auto& lines = lists_[Lines].vertices;
  switch (type) {
    case D3DPT_LINELIST: lines.insert(lines.end(), v, v + count); break;
    case D3DPT_LINESTRIP:
      for (int32_t i = 0; i + 1 < count; ++i) {
        lines.push_back(v[i]);
        lines.push_back(v[i + 1]);
      }
      break;
    case D3DPT_TRIANGLELIST: triangles.insert(triangles.end(), v, v + count); break;
    case D3DPT_TRIANGLESTRIP:
      // Odd triangles are turned round so that every one keeps the winding.
      for (int32_t k = 0; k + 2 < count; ++k) {
        const bool even = k % 2 == 0;
        triangles.push_back(even ? v[k] : v[k + 2]);
        triangles.push_back(v[k + 1]);
        triangles.push_back(even ? v[k + 2] : v[k]);
      }
      break;
    case D3DPT_TRIANGLEFAN:
      for (int32_t k = 0; k + 2 < count; ++k) {
        triangles.push_back(v[0]);
        triangles.push_back(v[k + 1]);
        triangles.push_back(v[k + 2]);
      }
      break;
    default: lists_[Points].vertices.insert(lists_[Points].vertices.end(), v, v + count); break;
  }
}

void GraphicsRecorder::Recolour(uint32_t colour) {
  const uint32_t fresh = colour & ~1u;
  for (VertexList& list : lists_)
    for (GR_VertexNormalTextured& vertex : list.vertices)
      if (vertex.colour == colour_) vertex.colour = fresh;
  ReleaseBuffers();
  colour_ = fresh;
}

void GraphicsRecorder::ReleaseBuffers() {
  GraphicsDevice* device = GR_D3D_Device();
  for (VertexList& list : lists_) {
    if (list.buffer != 0 && device != nullptr) device->ReleaseVertexBuffer(list.buffer);
    list.buffer = 0;
  }
}

void GraphicsRecorder::Draw(float x, float y, float z, GR_Texture texture) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Batch_Flush();
  Matrix4x4 saved, moved, translation;
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, saved);
  Matrix_BuildIdentity(translation);
  translation(3, 0) = x, translation(3, 1) = y, translation(3, 2) = z;
  Matrix_Multiply(moved, translation, saved);
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, moved);
  GR_ViewBounds_Invalidate();
  const bool repeat = GR_GetTextureRepeat();
  GR_SetTextureRepeat(true);
  for (int i = 0; i < ListCount; ++i) {
    VertexList& list = lists_[i];
    if (list.vertices.empty()) continue;
    if (list.buffer == 0) {
      list.vertices.shrink_to_fit();
      list.buffer = device->CreateVertexBuffer(list.vertices.data(),
                                               uint32_t(list.vertices.size() * sizeof(GR_VertexNormalTextured)));
    }
    GR_BatchLayout layout{GR_VERTEX_NORMAL_TEXTURED, 0, kRecordedFVF};
    GR_Batch_DrawStatic(kListType[i], int32_t(list.vertices.size()), texture, list.buffer, layout);
  }
  GR_SetTextureRepeat(repeat);
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, saved);
  GR_ViewBounds_Invalidate();
}
