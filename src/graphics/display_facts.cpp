#include "graphics/display.h"

#include "graphics/texture.h"

namespace {
GR_DisplayFacts g_display;
}  // namespace

const GR_DisplayFacts& GR_Display() { return g_display; }
GR_DisplayFacts& GR_DisplayToFill() { return g_display; }

LetterboxRect Display_Letterbox(int32_t surfaceWidth, int32_t surfaceHeight, int32_t width, int32_t height,
                                bool keepAspect) {
  if (!keepAspect || surfaceWidth < 1 || surfaceHeight < 1) return {0, 0, width, height};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float sw = static_cast<float>(surfaceWidth), sh = static_cast<float>(surfaceHeight);
  const float ratio = sw / sh;
  if (h > w / ratio) {
    const float scaled = (sh / sw) * w;
    const int32_t top = static_cast<int32_t>((h - scaled) * 0.5f);
    return {0, top, width, static_cast<int32_t>(static_cast<float>(top) + scaled)};
  }
  const float scaled = h * ratio;
  const int32_t left = static_cast<int32_t>((w - scaled) * 0.5f);
  return {left, 0, static_cast<int32_t>(static_cast<float>(left) + scaled), height};
}

LetterboxRect GR_Letterbox(int32_t width, int32_t height) {
  const GR_AppSurfaceState& app = GR_AppSurface();
  return Display_Letterbox(app.width, app.height, width, height, g_display.keepAspect && app.enabled);
}

void Window_GetLetterbox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  const LetterboxRect r = GR_Letterbox(g_display.width, g_display.height);
  *left = r.left;
  *top = r.top;
  *right = r.right;
  *bottom = r.bottom;
}
