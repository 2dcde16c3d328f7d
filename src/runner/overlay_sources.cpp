// What the debug overlay draws with and reads of the running game: its texts
// in the built-in font, the present time and texture changes of the frame,
// the mouse that opens its menu, the game's name and version, the audio views.
#include "overlay_sources.h"

#include <cstdint>

#include "audio/audio.h"
#include "graphics/frame.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "platform/window.h"
#include "game_header.h"
#include "services/debug_overlay.h"
#include "text/text.h"

namespace {

// The overlay's texts: the built-in font, left and top aligned, in the
// overlay's colour; the game's font and alignment come back after each run.
float DrawDebugText(float x, float y, uint32_t argb, const char* text) {
  const int32_t font = Text_GetFont(), hAlign = Text_GetHAlign(), vAlign = Text_GetVAlign();
  Text_SetFont(-1);
  Text_SetHAlign(0);
  Text_SetVAlign(0);
  // 0xAARRGGBB to the engine's 0xBBGGRR and an alpha.
  const uint32_t colour = ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
  const float alpha = float(argb >> 24) / 255.0f;
  Text_DrawColour(x, y, text, -1, -1, colour, colour, colour, colour, alpha);
  const float width = float(Text_Width(text, -1));
  Text_SetFont(font);
  Text_SetHAlign(hAlign);
  Text_SetVAlign(vAlign);
  return width;
}

float DebugTextWidth(const char* text) {
  const int32_t font = Text_GetFont();
  Text_SetFont(-1);
  const float width = float(Text_Width(text, -1));
  Text_SetFont(font);
  return width;
}

}  // namespace

void Runner_BindOverlaySources() {
  DebugOverlay_Reset();
  Debug_TextHooks().draw = DrawDebugText;
  Debug_TextHooks().width = DebugTextWidth;
  DebugOverlaySources& sources = DebugOverlay_Sources();
  sources.presentTime = GR_PresentTime;
  sources.mouse = [](int32_t* x, int32_t* y) {
    *x = Window_State().mouseX;
    *y = Window_State().mouseY;
    return IO_MouseButtonPressed(1, 0);
  };
  sources.textureChanges = [] {
    // The counter runs for the whole run: the frame's share is the change.
    static int32_t last = 0;
    const int32_t now = GR_Texture_SwapCount(), changes = now - last;
    last = now;
    return changes;
  };
  sources.drawAudio = [](int32_t view) {
    AudioDebugDrawer drawer;
    drawer.text = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
      Debug_DrawTextShadowed(x, y, outline, colour, "%s", text);
    };
    drawer.rectangle = Debug_DrawRectangle;
    drawer.textWidth = [](const char* text) {
      return Debug_TextHooks().width != nullptr ? Debug_TextHooks().width(text) : 0.0f;
    };
    if (view == 2) Audio_DrawSyncDebug(drawer);
    else Audio_DrawDebug(drawer);
  };
}
