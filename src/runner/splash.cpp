#include "splash.h"

#include <string>

#include "core/program.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "platform/timing.h"
#include "command_line.h"
#include "display.h"
#include "runner_state.h"

namespace {

constexpr int kSplashFrames = 5;
constexpr int64_t kSplashPauseMicroseconds = 500000;

// One frame: black, then the image as large as the window allows at its own
// shape, centred; after the first frame each drawing is held a moment.
void ShowSplashFrame(int32_t texture, bool hold) {
  const TextureSlot* slot = GR_Texture_GetSlot(texture);
  const GR_DisplayFacts& display = GR_Display();
  GR_D3D_StartFrame();
  GR_SetViewport(0, 0, display.width, display.height);
  GR_SetViewProjection(0.0f, 0.0f, float(display.width), float(display.height), 0.0f);
  GR_Draw_Clear(0xFF000000u);
  if (slot != nullptr && slot->width > 0 && slot->height > 0) {
    const LetterboxRect r = Display_Letterbox(slot->width, slot->height, display.width, display.height, true);
    GR_Texture_DrawExt(texture, 0.0f, 0.0f, float(r.left), float(r.top), float(r.right - r.left) / slot->width,
                       float(r.bottom - r.top) / slot->height, 0.0f, 0xFFFFFF, 1.0f);
  }
  if (hold) Timing_Sleep(kSplashPauseMicroseconds);
  Runner_EndFrame(true);
  Runner_ProcessMessages();
}

}  // namespace

void Splash_Show() {
  if (Runner_Options().headless) return;
  const auto bytes = File_ReadAll(Runner_GetGameDirectory() + "splash.png");
  if (!bytes || bytes->empty()) return;
  const int32_t texture = GR_Texture_LoadFromMemory(bytes->data(), bytes->size());
  if (texture < 0) return;
  const bool interpolation = GR_GetTextureInterpolation();
  GR_SetTextureInterpolation(true);
  for (int frame = 0; frame < kSplashFrames; ++frame) ShowSplashFrame(texture, frame > 0);
  GR_SetTextureInterpolation(interpolation);
  GR_Texture_Free(texture);
}
