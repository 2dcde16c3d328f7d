// The window without a screen: sizes are remembered, events come from a
// queue that tests fill.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {

struct DummyWindow {
  int32_t screenWidth = 1920, screenHeight = 1080, decoration = 0;
  int32_t width = 0, height = 0;
  int32_t x = 0, y = 0;
  bool captured = false;
  bool cursorShown = true;
  std::string title;
  std::deque<WindowEvent> events;
  std::vector<WindowDisplayMode> modes;  // empty: the screen's own mode
  int32_t secondWidth = 0, secondHeight = 0;
  int32_t raises = 0;
  int32_t flashes = 0;
  int32_t minimises = 0;
  int32_t cursor = -1;
  bool fullscreen = false;
  bool exclusive = false;  // full screen in `fullscreenMode`
  WindowDisplayMode fullscreenMode;
};

DummyWindow& Dummy() {
  static DummyWindow window;
  return window;
}

bool Create(const WindowDef& def) {
  DummyWindow& d = Dummy();
  d.width = def.width;
  d.height = def.height;
  d.title = def.title != nullptr ? def.title : "";
  d.captured = false;
  d.events.clear();
  d.raises = 0;
  d.flashes = 0;
  d.minimises = 0;
  d.cursor = -1;
  d.fullscreen = (def.flags & WINDOW_FULLSCREEN) != 0;
  d.exclusive = false;
  return true;
}
void Destroy() {
  Dummy().width = Dummy().height = 0;
  Dummy().events.clear();
}
void* Native() { return nullptr; }
bool Poll(WindowEvent* out) {
  DummyWindow& d = Dummy();
  if (d.events.empty()) return false;
  *out = d.events.front();
  d.events.pop_front();
  return true;
}
void ScreenSize(int32_t* width, int32_t* height) {
  *width = Dummy().screenWidth;
  *height = Dummy().screenHeight;
}
int32_t Decoration(bool borderless) { return borderless ? 0 : Dummy().decoration; }
bool DisplayMode(WindowDisplayMode* out);
// Full screen covers the display.
void ClientSize(int32_t* width, int32_t* height) {
  WindowDisplayMode mode;
  if (Dummy().fullscreen && DisplayMode(&mode)) {
    *width = mode.width;
    *height = mode.height;
    return;
  }
  *width = Dummy().width;
  *height = Dummy().height;
}
void SetClientSize(int32_t width, int32_t height) {
  Dummy().width = width;
  Dummy().height = height;
}
void SetTitle(const char* utf8) { Dummy().title = utf8; }
void ShowCursor(bool show) { Dummy().cursorShown = show; }
void Capture(bool capture) { Dummy().captured = capture; }

void Position(int32_t* x, int32_t* y) {
  *x = Dummy().x;
  *y = Dummy().y;
}
void SetPosition(int32_t x, int32_t y) {
  Dummy().x = x;
  Dummy().y = y;
}
void SetFullscreen(bool on) { Dummy().fullscreen = on; }
void WarpMouse(int32_t, int32_t) {}
void GlobalMouse(int32_t* x, int32_t* y) { *x = *y = 0; }
// The desktop's mode: the first listed (else the screen's), or the full
// screen's own while it shows.
bool DisplayMode(WindowDisplayMode* out) {
  const DummyWindow& d = Dummy();
  if (d.fullscreen && d.exclusive) *out = d.fullscreenMode;
  else if (!d.modes.empty()) *out = d.modes.front();
  else *out = WindowDisplayMode{d.screenWidth, d.screenHeight, 60, 32};
  return true;
}
int32_t Displays(WindowDisplay* out, int32_t max) {
  const DummyWindow& d = Dummy();
  if (max < 1) return 0;
  out[0] = WindowDisplay{};
  std::snprintf(out[0].name, sizeof out[0].name, "dummy 0");
  DisplayMode(&out[0].mode);
  out[0].bounds = WindowRect{0, 0, out[0].mode.width, out[0].mode.height};
  if (d.secondWidth <= 0 || max < 2) return 1;
  out[1] = WindowDisplay{};
  std::snprintf(out[1].name, sizeof out[1].name, "dummy 1");
  out[1].mode = WindowDisplayMode{d.secondWidth, d.secondHeight, 60, 32};
  out[1].bounds = WindowRect{out[0].bounds.right, 0, out[0].bounds.right + d.secondWidth, d.secondHeight};
  return 2;
}
void SetSystemCursor(int32_t index) { Dummy().cursor = index; }
int32_t DisplayModes(int32_t display, WindowDisplayMode* out, int32_t max) {
  const DummyWindow& d = Dummy();
  if (max < 1) return 0;
  if (display == 1 && d.secondWidth > 0) {
    out[0] = WindowDisplayMode{d.secondWidth, d.secondHeight, 60, 32};
    return 1;
  }
  if (display != 0) return 0;
  if (d.modes.empty()) {
    out[0] = WindowDisplayMode{d.screenWidth, d.screenHeight, 60, 32};
    return 1;
  }
  int32_t n = 0;
  for (const WindowDisplayMode& mode : d.modes) {
    if (n == max) break;
    out[n++] = mode;
  }
  return n;
}
bool SetFullscreenMode(const WindowDisplayMode* mode) {
  DummyWindow& d = Dummy();
  if (mode == nullptr) {
    d.exclusive = false;
    return true;
  }
  WindowDisplayMode offered[256];
  const int32_t count = DisplayModes(0, offered, 256);
  for (int32_t i = 0; i < count; ++i) {
    const WindowDisplayMode& m = offered[i];
    if (m.width == mode->width && m.height == mode->height && m.refreshRate == mode->refreshRate &&
        m.bitsPerPixel == mode->bitsPerPixel) {
      d.exclusive = true;
      d.fullscreenMode = m;
      return true;
    }
  }
  return false;
}
void BringToFront() { ++Dummy().raises; }
void Flash(WindowFlash how) {
  if (how != WindowFlash::Stop) ++Dummy().flashes;
}
void Minimise() { ++Dummy().minimises; }

}  // namespace

extern const WindowBackend g_windowDummy;
const WindowBackend g_windowDummy{
    "dummy",       Create,      Destroy,    Native,          Poll,         ScreenSize,        Decoration,    ClientSize,
    SetClientSize, SetTitle,    ShowCursor, Capture,         Position,     SetPosition,       SetFullscreen, WarpMouse,
    GlobalMouse,   DisplayMode, Displays,   SetSystemCursor, DisplayModes, SetFullscreenMode, BringToFront,  nullptr,
    nullptr,       nullptr,  // the client keeps its own clipboard
    Flash,         Minimise};

void Window_Dummy_SetScreen(int32_t width, int32_t height, int32_t decoration) {
  Dummy().screenWidth = width;
  Dummy().screenHeight = height;
  Dummy().decoration = decoration;
}
void Window_Dummy_Push(const WindowEvent& event) { Dummy().events.push_back(event); }
bool Window_Dummy_Captured() { return Dummy().captured; }
const char* Window_Dummy_Title() { return Dummy().title.c_str(); }
bool Window_Dummy_CursorShown() { return Dummy().cursorShown; }

void Window_Dummy_SetDisplayModes(const std::vector<WindowDisplayMode>& modes) { Dummy().modes = modes; }
void Window_Dummy_SetSecondDisplay(int32_t width, int32_t height) {
  Dummy().secondWidth = width;
  Dummy().secondHeight = height;
}
int32_t Window_Dummy_RaiseCount() { return Dummy().raises; }
int32_t Window_Dummy_FlashCount() { return Dummy().flashes; }
int32_t Window_Dummy_MinimiseCount() { return Dummy().minimises; }
int32_t Window_Dummy_SystemCursor() { return Dummy().cursor; }
