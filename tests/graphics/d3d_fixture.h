// What the 3D tests share: the d3d family registered once (both
// generations' builtins: the legacy group, then the matrix stack and the
// draw_light names), and the 36-byte vertices of recorded draws.
#pragma once

#include <cstring>
#include <vector>

#include "graphics/builtins_internal.h"
#include "graphics/device_recording.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"

inline void RegisterD3DBuiltinsOnce() {
  static const bool registered = [] {
    InitGraphicsFunctions();
    Function_D3D_Init(false);
    graphics_detail::RegisterMatrixStackFunctions();
    graphics_detail::RegisterLightFunctions();
    return true;
  }();
  (void)registered;
}

inline std::vector<GR_VertexNormalTextured> VerticesOf(const GR_RecordedDraw& d) {
  std::vector<GR_VertexNormalTextured> v(d.vertices.size() / sizeof(GR_VertexNormalTextured));
  if (!v.empty()) std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(GR_VertexNormalTextured));
  return v;
}
