// The displays and their modes: the adapter table start-up reads, the choice
// of a mode for a window's size, and the display-mode cores of the display
// builtins. A desktop changes its display mode only for a window in full
// screen, so that is where a mode set by the game takes effect.
#include <cmath>
#include <optional>
#include <vector>

#include "core/diagnostics.h"
#include "platform/window.h"
#include "display.h"

namespace {

std::vector<DisplayAdapter> g_adapters;
// The mode full screen takes the first display to; none: the desktop's.
std::optional<WindowDisplayMode> g_fullscreenMode;

// A field of 0 or less is not asked for.
bool Matches(const WindowDisplayMode& mode, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  return (width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
         (frequency <= 0 || mode.refreshRate == frequency) && (bits <= 0 || mode.bitsPerPixel == bits);
}

// Only 16- and 32-bit modes are offered to games.
bool Offered(const WindowDisplayMode& mode) { return mode.bitsPerPixel == 16 || mode.bitsPerPixel == 32; }

std::vector<WindowDisplayMode> FirstDisplayModes() {
  std::vector<WindowDisplayMode> modes;
  for (const WindowDisplayMode& mode : Window_DisplayModes(0))
    if (Offered(mode)) modes.push_back(mode);
  return modes;
}

}  // namespace

const std::vector<DisplayAdapter>& Display_EnumerateAdapters() {
  g_adapters.clear();
  g_fullscreenMode.reset();  // the desktop's mode until the game sets one
  const std::vector<WindowDisplay> displays = Window_Displays();
  for (size_t i = 0; i < displays.size(); ++i) {
    DisplayAdapter adapter;
    adapter.name = displays[i].name;
    adapter.bounds = displays[i].bounds;
    adapter.mode = displays[i].mode;
    // The settings of a display that reports none.
    if (adapter.mode.width <= 0 || adapter.mode.height <= 0) adapter.mode = WindowDisplayMode{640, 480, 60, 8};
    if (adapter.mode.width < adapter.mode.height) adapter.flags |= DisplayAdapter::kPortrait;
    // Each display is an adapter of its own, the master of its group.
    adapter.flags |= DisplayAdapter::kMaster;
    for (const WindowDisplayMode& mode : Window_DisplayModes(int32_t(i)))
      if (Offered(mode)) adapter.modes.push_back(mode);
    g_adapters.push_back(adapter);
  }
  return g_adapters;
}

const std::vector<DisplayAdapter>& Display_Adapters() { return g_adapters; }

DisplayChoice Display_ChooseMode(const std::vector<DisplayAdapter>& adapters, int32_t width, int32_t height) {
  DisplayChoice choice;
  int64_t bestHeight = 999999999, bestWidth = 999999999;
  for (size_t a = 0; a < adapters.size(); ++a) {
    for (const WindowDisplayMode& mode : adapters[a].modes) {
      const int64_t overHeight = int64_t(mode.height) - height, overWidth = int64_t(mode.width) - width;
      if (overHeight < 0 || overHeight >= bestHeight) continue;
      choice = DisplayChoice{mode, int32_t(a)};
      if (overWidth >= 0 && overWidth < bestWidth) {
        bestHeight = overHeight;
        bestWidth = overWidth;
      }
    }
  }
  if (choice.adapter >= 0) return choice;
  // Nothing tall enough: the closest area.
  const double area = double(width) * double(height);
  double bestDistance = 0;
  for (size_t a = 0; a < adapters.size(); ++a) {
    for (const WindowDisplayMode& mode : adapters[a].modes) {
      const double distance = area > 0 ? std::fabs(1.0 - double(mode.width) * double(mode.height) / area) : 0.0;
      bool better = choice.adapter < 0 || distance < bestDistance;
      if (!better && distance == bestDistance) {
        const WindowDisplayMode& best = choice.mode;
        if (mode.bitsPerPixel == 32 && best.bitsPerPixel != 32) better = true;
        else if (mode.bitsPerPixel == 32 && best.bitsPerPixel == 32)
          better = std::abs(mode.refreshRate - 60) < std::abs(best.refreshRate - 60);
      }
      if (!better) continue;
      choice = DisplayChoice{mode, int32_t(a)};
      bestDistance = distance;
    }
  }
  return choice;
}

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  for (const WindowDisplayMode& mode : FirstDisplayModes())
    if (Matches(mode, width, height, frequency, bits)) return true;
  return false;
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  WindowDisplayMode current;
  Window_DisplayMode(&current);
  std::optional<WindowDisplayMode> chosen;
  int32_t kept = -1;
  for (const WindowDisplayMode& mode : FirstDisplayModes()) {
    if (!Matches(mode, width, height, frequency, bits)) continue;
    // Fields not asked for stay as they are where the display allows.
    const int32_t same = (mode.width == current.width) + (mode.height == current.height) +
                         (mode.refreshRate == current.refreshRate) + (mode.bitsPerPixel == current.bitsPerPixel);
    if (same > kept) {
      chosen = mode;
      kept = same;
    }
  }
  if (!chosen || !Window_SetFullscreenMode(&*chosen)) {
    DebugConsole()->Output("Display mode %dx%d %dHz %d bits not offered\n", width, height, frequency, bits);
    return false;
  }
  g_fullscreenMode = chosen;
  return true;
}

void Display_WindowModeSize(int32_t* width, int32_t* height) {
  const DisplayState& d = Display_State();
  if (d.fullscreen) {
    WindowDisplayMode mode;
    if (g_fullscreenMode) mode = *g_fullscreenMode;
    else if (!Window_DisplayMode(&mode)) mode = WindowDisplayMode{GR_Display().width, GR_Display().height, 0, 0};
    *width = mode.width;
    *height = mode.height;
    return;
  }
  Window_GetClientSize(width, height);
  if (*width <= 0 || *height <= 0) {
    *width = GR_Display().width;
    *height = GR_Display().height;
  }
}

void Display_SetAntialias(int32_t level) {
  Display_State().antialias = (level == 2 || level == 4 || level == 8 || level == 16) ? level : 0;
}

void Display_SetVSync(bool on) { Display_State().vsync = on; }
