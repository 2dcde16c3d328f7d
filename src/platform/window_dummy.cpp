// The window without a screen: sizes are remembered, events come from a
// queue that tests fill.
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
  int32_t raises = 0;
  int32_t flashes = 0;
  int32_t minimises = 0;
  int32_t cursor = -1;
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
void ClientSize(int32_t* width, int32_t* height) {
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
void SetFullscreen(bool) {}
void WarpMouse(int32_t, int32_t) {}
void GlobalMouse(int32_t* x, int32_t* y) { *x = *y = 0; }
bool DisplayMode(WindowDisplayMode* out) {
  out->width = Dummy().screenWidth;
  out->height = Dummy().screenHeight;
  out->refreshRate = 60;
  out->bitsPerPixel = 32;
  return true;
}
int32_t Monitors(WindowRect* out, int32_t max) {
  if (max < 1) return 0;
  out[0] = WindowRect{0, 0, Dummy().screenWidth, Dummy().screenHeight};
  return 1;
}
void SetSystemCursor(int32_t index) { Dummy().cursor = index; }
int32_t DisplayModes(WindowDisplayMode* out, int32_t max) {
  const DummyWindow& d = Dummy();
  if (max < 1) return 0;
  if (d.modes.empty()) {
    DisplayMode(out);
    return 1;
  }
  int32_t n = 0;
  for (const WindowDisplayMode& mode : d.modes) {
    if (n == max) break;
    out[n++] = mode;
  }
  return n;
}
void BringToFront() { ++Dummy().raises; }
void Flash(WindowFlash how) {
  if (how != WindowFlash::Stop) ++Dummy().flashes;
}
void Minimise() { ++Dummy().minimises; }

}  // namespace

extern const WindowBackend g_windowDummy;
const WindowBackend g_windowDummy{"dummy",   Create,        Destroy,  Native,     Poll,   ScreenSize, Decoration,
                                  ClientSize, SetClientSize, SetTitle, ShowCursor, Capture,
                                  Position,   SetPosition,   SetFullscreen, WarpMouse, GlobalMouse,
                                  DisplayMode, Monitors,     SetSystemCursor, DisplayModes, BringToFront,
                                  nullptr,     nullptr,      nullptr,  // the client keeps its own clipboard
                                  Flash,       Minimise};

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
int32_t Window_Dummy_RaiseCount() { return Dummy().raises; }
int32_t Window_Dummy_FlashCount() { return Dummy().flashes; }
int32_t Window_Dummy_MinimiseCount() { return Dummy().minimises; }
int32_t Window_Dummy_SystemCursor() { return Dummy().cursor; }
