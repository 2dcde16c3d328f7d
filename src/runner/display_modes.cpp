// The display-mode cores of the display builtins and the presentation
// settings a display reset takes up. The desktop's mode is never changed.
#include <vector>

#include "platform/window.h"
#include "runner/display.h"

namespace {

// A field of 0 or less is not asked for.
bool Matches(const WindowDisplayMode& mode, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  return (width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
         (frequency <= 0 || mode.refreshRate == frequency) && (bits <= 0 || mode.bitsPerPixel == bits);
}

}  // namespace

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  for (const WindowDisplayMode& mode : Window_DisplayModes()) {
    // Only 16- and 32-bit modes are offered to games.
    if (mode.bitsPerPixel != 16 && mode.bitsPerPixel != 32) continue;
    if (Matches(mode, width, height, frequency, bits)) return true;
  }
  return false;
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  WindowDisplayMode current;
  return Window_DisplayMode(&current) && Matches(current, width, height, frequency, bits);
}

void Display_SetAntialias(int32_t level) {
  Display_State().antialias = (level == 2 || level == 4 || level == 8 || level == 16) ? level : 0;
}

void Display_SetVSync(bool on) { Display_State().vsync = on; }
