// The main window's life and its window procedure.
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

#include "input_keys.h"
#include "platform/termination.h"

// Back ends, defined beside this file.
extern const WindowBackend g_windowSDL;
extern const WindowBackend g_windowDummy;

namespace {

const WindowBackend* const kBackends[] = {&g_windowSDL, &g_windowDummy};

WindowState g_window;
WindowInput g_input;
WindowHooks g_hooks;
bool g_systemKeys[256];

const WindowBackend* FindBackend(const char* name) {
  if (name == nullptr) name = std::getenv("VESK_WINDOW");
  if (name == nullptr || *name == '\0') name = "dummy";
  for (const WindowBackend* backend : kBackends) {
    if (std::strcmp(backend->name, name) == 0) return backend;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

// Alt and Control also report their left or right key.
int32_t SideKey(const WindowEvent& event) {
  if (event.key == VK_MENU) return event.extended ? VK_RMENU : VK_LMENU;
  if (event.key == VK_CONTROL) return event.extended ? VK_RCONTROL : VK_LCONTROL;
  return 0;
}

// The system key state follows every key message, side keys included.
void SetSystemKey(const WindowEvent& event, bool down) {
  if (event.key > 0 && event.key < 256) g_systemKeys[event.key] = down;
  const int32_t side = event.side != 0 ? event.side : SideKey(event);
  if (side > 0 && side < 256) g_systemKeys[side] = down;
}

void KeyDown(const WindowEvent& event) {
  if (event.key == 0) return;
  SetSystemKey(event, true);
  if (event.key == VK_F4 && event.alt) {
    // Alt+F4 closes the window, except in a pass started by a game switch,
    // where it ends that game and reaches the game as a key.
    const bool bySwitch = g_hooks.launchedBySwitch != nullptr && g_hooks.launchedBySwitch();
    if (!bySwitch) {
      Window_PostQuit();
      return;
    }
    if (g_hooks.endRun != nullptr) g_hooks.endRun();
  }
  if (g_input.keyDown != nullptr) {
    g_input.keyDown(event.key, event.repeat);
    if (int32_t side = SideKey(event)) g_input.keyDown(side, event.repeat);
  }
  // The control characters that typing these keys produces.
  if (g_input.character != nullptr &&
      (event.key == VK_BACK || event.key == VK_TAB || event.key == VK_RETURN || event.key == VK_ESCAPE)) {
    g_input.character(static_cast<uint16_t>(event.key));
  }
}

void KeyUp(const WindowEvent& event) {
  if (event.key == 0) return;
  SetSystemKey(event, false);
  if (g_input.keyUp == nullptr) return;
  g_input.keyUp(event.key);
  if (int32_t side = SideKey(event)) g_input.keyUp(side);
}

// Typed text reaches the character handler one UTF-16 unit at a time.
void Text(const char* utf8) {
  if (g_input.character == nullptr) return;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + strnlen(utf8, sizeof(WindowEvent::text));
  while (p < end) {
    uint32_t c = *p;
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    bool valid = more >= 0 && end - p > more;
    if (valid) {
      if (more > 0) c &= 0x3Fu >> more;
      for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) valid = false;
        c = (c << 6) | (p[i] & 0x3F);
      }
    }
    if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      ++p;  // a stray or broken sequence: its first byte is skipped
      continue;
    }
    p += more + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      g_input.character(static_cast<uint16_t>(0xD800 + (c >> 10)));
      g_input.character(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      g_input.character(static_cast<uint16_t>(c));
    }
  }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

// The pointer's client position, from a move. A button message tells it
// too: a press or release at a place no move reported first is also a move
// there (Windows sends that move itself; SDL does not always), so the step
// reads the pointer where the button went.
void StorePointer(const WindowEvent& event) {
  g_window.mouseX = static_cast<int16_t>(event.x);
  g_window.mouseY = static_cast<int16_t>(event.y);
}

void ButtonDown(const WindowEvent& event) {
  StorePointer(event);
  if (g_input.buttonDown != nullptr) g_input.buttonDown(event.button, event.x, event.y);
  if (g_window.captureCount++ == 0 && g_window.backend->captureMouse != nullptr) g_window.backend->captureMouse(true);
}

void ButtonUp(const WindowEvent& event) {
  StorePointer(event);
  if (g_input.buttonUp != nullptr) g_input.buttonUp(event.button, event.x, event.y);
  if (--g_window.captureCount <= 0) {
    g_window.captureCount = 0;
    if (g_window.backend->captureMouse != nullptr) g_window.backend->captureMouse(false);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

WindowDef Window_DefaultDef() { return WindowDef{nullptr, 1024, 768, WINDOW_SHOW_CURSOR, ""}; }
std::span<const WindowBackend* const> Window_Backends() { return kBackends; }
WindowState& Window_State() { return g_window; }
void Window_PostQuit() {
  if (g_hooks.quit != nullptr) g_hooks.quit();
}

WindowHooks& Window_Hooks() { return g_hooks; }
WindowInput& Window_Input() { return g_input; }

void Window_FitToScreen(int32_t* width, int32_t* height, bool keepAspect, int32_t screenWidth, int32_t screenHeight,
                        int32_t decoration) {
  int32_t w = *width, h = *height;
  if (screenWidth > 0 && w > screenWidth) {
    if (keepAspect) h = static_cast<int32_t>(static_cast<int64_t>(h) * screenWidth / w);
    w = screenWidth;
  }
  const int32_t usable = screenHeight - decoration;
  if (usable > 0 && h > usable) {
    if (keepAspect) w = static_cast<int32_t>(static_cast<int64_t>(w) * usable / h);
    h = usable;
  }
  *width = w;
  *height = h;
}

bool Window_Create(const WindowDef& def) {
  Window_Destroy();
  const WindowBackend* backend = FindBackend(def.backend);
  if (backend == nullptr) return false;
  WindowDef fitted = def;
  int32_t screenWidth = 0, screenHeight = 0;
  backend->screenSize(&screenWidth, &screenHeight);
  const bool borderless = (def.flags & (WINDOW_BORDERLESS | WINDOW_FULLSCREEN)) != 0;
  Window_FitToScreen(&fitted.width, &fitted.height, (def.flags & WINDOW_KEEP_ASPECT) != 0, screenWidth, screenHeight,
                     backend->decorationHeight(borderless));
  if (fitted.width < 1) fitted.width = 1;
  if (fitted.height < 1) fitted.height = 1;
  g_window = WindowState{};
  g_window.flags = def.flags;
  g_window.width = g_window.restoreWidth = fitted.width;
  g_window.height = g_window.restoreHeight = fitted.height;
  if (!backend->create(fitted)) return false;
  g_window.backend = backend;
  g_window.focus = true;
  // The cursor shows only when the header and the options both ask for it.
  const bool showCursor = (def.flags & WINDOW_SHOW_CURSOR) != 0;
  backend->showCursor(showCursor);
  g_window.cursorState = showCursor ? 0 : -1;
  return true;
}

void Window_Destroy() {
  if (g_window.backend == nullptr) return;
  if (g_window.captureCount > 0 && g_window.backend->captureMouse != nullptr) g_window.backend->captureMouse(false);
  g_window.backend->destroy();
  g_window.backend = nullptr;
  g_window.destroyed = true;
}

bool Window_Exists() { return g_window.backend != nullptr; }
void* Window_Native() { return g_window.backend != nullptr ? g_window.backend->native() : nullptr; }

void Window_GetClientSize(int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (g_window.backend != nullptr) g_window.backend->clientSize(width, height);
}

void Window_SetClientSize(int32_t width, int32_t height) {
  if (g_window.backend != nullptr && width > 0 && height > 0) g_window.backend->setClientSize(width, height);
}

namespace {
// The clipboard of a client without the desktop's.
std::string g_ownClipboard;
bool DesktopClipboard() { return g_window.backend != nullptr && g_window.backend->clipboardText != nullptr; }
}  // namespace

bool Window_HasClipboardText() {
  return DesktopClipboard() ? g_window.backend->hasClipboardText() : !g_ownClipboard.empty();
}
std::string Window_ClipboardText() { return DesktopClipboard() ? g_window.backend->clipboardText() : g_ownClipboard; }
void Window_SetClipboardText(const char* utf8) {
  if (DesktopClipboard()) g_window.backend->setClipboardText(utf8);
  else g_ownClipboard = utf8 != nullptr ? utf8 : "";
}

void Window_SetCaption(const char* utf8) {
  if (g_window.backend != nullptr) g_window.backend->setTitle(utf8 != nullptr ? utf8 : "");
}

void Window_GetPosition(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_window.backend != nullptr) g_window.backend->position(x, y);
}
void Window_SetPosition(int32_t x, int32_t y) {
  if (g_window.backend != nullptr) g_window.backend->setPosition(x, y);
}
void Window_SetFullscreenNow(bool on) {
  if (g_window.backend == nullptr) return;
  g_window.backend->setFullscreen(on);
  g_window.flags = on ? (g_window.flags | WINDOW_FULLSCREEN) : (g_window.flags & ~uint32_t(WINDOW_FULLSCREEN));
}
void Window_WarpMouse(int32_t x, int32_t y) {
  if (g_window.backend != nullptr) g_window.backend->warpMouse(x, y);
}
void Window_GlobalMouse(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_window.backend != nullptr) g_window.backend->globalMouse(x, y);
}
bool Window_DisplayMode(WindowDisplayMode* out) {
  *out = WindowDisplayMode{};
  return g_window.backend != nullptr && g_window.backend->displayMode(out);
}
std::vector<WindowDisplayMode> Window_DisplayModes(int32_t display) {
  std::vector<WindowDisplayMode> modes(256);
  const int32_t n = g_window.backend != nullptr ? g_window.backend->displayModes(display, modes.data(), 256) : 0;
  modes.resize(size_t(n < 0 ? 0 : n));
  return modes;
}
std::vector<WindowDisplay> Window_Displays() {
  std::vector<WindowDisplay> displays(16);
  const int32_t n = g_window.backend != nullptr ? g_window.backend->displays(displays.data(), 16) : 0;
  displays.resize(size_t(n < 0 ? 0 : n));
  return displays;
}
bool Window_SetFullscreenMode(const WindowDisplayMode* mode) {
  return g_window.backend != nullptr && g_window.backend->setFullscreenMode(mode);
}
void Window_BringToFront() {
  if (g_window.backend != nullptr) g_window.backend->bringToFront();
}
bool Window_Flash(WindowFlash how) {
  if (g_window.backend == nullptr) return false;
  g_window.backend->flash(how);
  return true;
}
bool Window_Minimise() {
  if (g_window.backend == nullptr) return false;
  g_window.backend->minimise();
  return true;
}
std::vector<WindowRect> Window_Monitors() {
  std::vector<WindowRect> rects;
  for (const WindowDisplay& display : Window_Displays()) rects.push_back(display.bounds);
  return rects;
}
void Window_SetSystemCursor(int32_t index) {
  if (g_window.backend != nullptr && index >= 0 && index < WINDOW_CURSOR_COUNT)
    g_window.backend->setSystemCursor(index);
}

// ---------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------

void Window_Procedure(const WindowEvent& event) {
  if (g_window.backend == nullptr) return;
  switch (event.kind) {
    case WindowEventKind::Close: Window_PostQuit(); break;
    // Keys typed into another window are not this window's.
    case WindowEventKind::KeyDown:
      if (g_window.focus) KeyDown(event);
      break;
    case WindowEventKind::KeyUp:
      if (g_window.focus) KeyUp(event);
      break;
    case WindowEventKind::Text:
      if (g_window.focus) Text(event.text);
      break;
    case WindowEventKind::MouseMove: StorePointer(event); break;
    case WindowEventKind::ButtonDown: ButtonDown(event); break;
    case WindowEventKind::ButtonUp: ButtonUp(event); break;
    case WindowEventKind::Wheel:
      if (event.wheel != 0 && g_input.wheel != nullptr)
        g_input.wheel(event.wheel > 0, event.modifiers, event.x, event.y);
      break;
    case WindowEventKind::FocusGained:
    case WindowEventKind::FocusLost: {
      const bool gained = event.kind == WindowEventKind::FocusGained;
      std::memset(g_systemKeys, 0, sizeof g_systemKeys);
      if (g_input.clearAll != nullptr) g_input.clearAll();
      g_window.focus = gained;
      if (!gained && g_hooks.focusLost != nullptr) g_hooks.focusLost();
      break;
    }
    case WindowEventKind::Resized:
      // Full-screen sizes are the display layer's own.
      if (g_window.flags & WINDOW_FULLSCREEN) break;
      g_window.pendingWidth = event.x < 1 ? 1 : event.x;
      g_window.pendingHeight = event.y < 1 ? 1 : event.y;
      if (g_hooks.resized != nullptr) g_hooks.resized(g_window.pendingWidth, g_window.pendingHeight);
      break;
    case WindowEventKind::DeviceChange:
      if (g_input.deviceChange != nullptr) g_input.deviceChange();
      break;
  }
}

bool Window_SystemKeyDown(int32_t key) { return key >= 0 && key < 256 && g_systemKeys[key]; }

void Window_ProcessMessages() {
  // A signal asking the process to end closes the game as its window would,
  // with or without a window.
  if (Termination_Requested()) Window_PostQuit();
  WindowEvent event;
  while (g_window.backend != nullptr && g_window.backend->poll(&event)) Window_Procedure(event);
}
