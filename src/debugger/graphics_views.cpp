// The debugger's views of the graphics layer: render states, surfaces,
// texture pixels.
#include "graphics_views.h"

#include "data/debug_writer.h"
#include "graphics/device.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "platform/window.h"

// The render states 1 to 35 as the device will be given them, the display's
// size and whether 3D mode is on.
void Debug_WriteGraphicsState(DebugWriter& out) {
  uint8_t states[4 * GR_RENDER_STATE_COUNT] = {};
  const int count = GR_RenderStates().SaveToBytes(states);
  out.Bytes(states, size_t(count) * 4);
  WindowDisplayMode mode;
  if (!Window_DisplayMode(&mode)) mode = WindowDisplayMode{};
  out.U32(uint32_t(mode.width));
  out.U32(uint32_t(mode.height));
  out.U32(GR_D3D_Get3DMode() ? 1 : 0);
}

void Debug_WriteSurfaceList(DebugWriter& out) {
  const int32_t textures = GR_Texture_Count();
  out.S32(textures);
  if (textures <= 0) return;
  out.S32(GR_AppSurface().id);
  const size_t at = out.BeginCount();
  uint32_t n = 0;
  GR_Surface_ForEach([&](const SurfaceRecord& surface) {
    out.U32(uint32_t(surface.id));
    ++n;
  });
  out.EndCount(at, n);
}

// The device's pixels (blue, green, red, alpha) as the debugger's RGBA bytes.
bool Debug_ReadImage(int32_t id, bool isTexture, int32_t* textureId, int32_t* width, int32_t* height,
                     std::vector<uint8_t>* rgba) {
  *textureId = isTexture ? id : GR_Surface_GetTexture(id);
  if (*textureId < 0) return false;
  const std::vector<uint32_t> pixels = GR_Texture_ReadBack(*textureId, width, height);
  if (pixels.empty()) return false;
  rgba->resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    (*rgba)[4 * i + 0] = uint8_t(p >> 16);
    (*rgba)[4 * i + 1] = uint8_t(p >> 8);
    (*rgba)[4 * i + 2] = uint8_t(p);
    (*rgba)[4 * i + 3] = uint8_t(p >> 24);
  }
  return true;
}
