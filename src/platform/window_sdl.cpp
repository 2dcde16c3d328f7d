// The window on a desktop: an SDL2 window that OpenGL draws into.
#include <SDL.h>

#include <cstring>

#include "input_keys.h"
#include "platform/window.h"

namespace {

SDL_Window* g_sdlWindow = nullptr;
bool g_videoStarted = false;
// Full screen in a display mode of its own (SDL's exclusive full screen)
// rather than over the desktop in the desktop's mode.
bool g_exclusive = false;

bool StartVideo() {
  if (g_videoStarted) return true;
  // A freshly started X server can refuse the first connection: retry a while.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      g_videoStarted = true;
      return true;
    }
    SDL_Delay(125);
  }
  return false;
}

}  // namespace

void* Window_CreateSDLForGL(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t sdlFlags) {
  // The buffer's attributes pick the visual, so they are set before the window is made.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  const char* caption = title != nullptr ? title : "";
  SDL_Window* window = SDL_CreateWindow(caption, x, y, width, height, sdlFlags | SDL_WINDOW_OPENGL);
  if (window == nullptr) {  // no such visual: SDL's defaults
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window = SDL_CreateWindow(caption, x, y, width, height, sdlFlags | SDL_WINDOW_OPENGL);
  }
  return window;
}

namespace {

bool Create(const WindowDef& def) {
  if (!StartVideo()) return false;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (def.flags & WINDOW_FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (def.flags & WINDOW_BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
  if (def.flags & WINDOW_SIZEABLE) flags |= SDL_WINDOW_RESIZABLE;
  g_sdlWindow = static_cast<SDL_Window*>(
      Window_CreateSDLForGL(def.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags));
  if (g_sdlWindow == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoStarted = false;
    return false;
  }
  return true;
}

void Destroy() {
  g_exclusive = false;
  if (g_sdlWindow != nullptr) {
    SDL_DestroyWindow(g_sdlWindow);
    g_sdlWindow = nullptr;
  }
  if (g_videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoStarted = false;
  }
}

void* Native() { return g_sdlWindow; }

uint32_t MouseModifiers() {
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  const SDL_Keymod keys = SDL_GetModState();
  uint32_t m = 0;
  if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) m |= WINDOW_MK_LBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) m |= WINDOW_MK_RBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) m |= WINDOW_MK_MBUTTON;
  if (keys & KMOD_SHIFT) m |= WINDOW_MK_SHIFT;
  if (keys & KMOD_CTRL) m |= WINDOW_MK_CONTROL;
  return m;
}

int32_t ButtonNumber(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

// Translates one SDL event; false for events the window does not handle.
bool Translate(const SDL_Event& e, WindowEvent* out) {
  *out = WindowEvent{};
  switch (e.type) {
    case SDL_QUIT: out->kind = WindowEventKind::Close; return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->kind = WindowEventKind::Close; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = WindowEventKind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = WindowEventKind::FocusLost; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out->kind = WindowEventKind::Resized;
          out->x = e.window.data1;
          out->y = e.window.data2;
          return true;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->kind = e.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
      out->key = Input_VirtualKeyFromSDL(e.key.keysym.scancode, e.key.keysym.sym, &out->extended, &out->side);
      out->repeat = e.key.repeat != 0;
      out->alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      return out->key != 0;
    case SDL_TEXTINPUT:
      out->kind = WindowEventKind::Text;
      static_assert(sizeof out->text == sizeof e.text.text);
      std::memcpy(out->text, e.text.text, sizeof out->text);
      out->text[sizeof out->text - 1] = '\0';
      return true;
    case SDL_MOUSEMOTION:
      out->kind = WindowEventKind::MouseMove;
      out->x = e.motion.x;
      out->y = e.motion.y;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
      out->button = ButtonNumber(e.button.button);
      out->x = e.button.x;
      out->y = e.button.y;
      return out->button != 0;
    case SDL_MOUSEWHEEL: {
      out->kind = WindowEventKind::Wheel;
      int32_t dy = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      out->wheel = dy * 120;  // one notch as Windows counts it
      out->modifiers = MouseModifiers();
      SDL_GetMouseState(&out->x, &out->y);
      return dy != 0;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED: out->kind = WindowEventKind::DeviceChange; return true;
    default: return false;
  }
}

bool Poll(WindowEvent* out) {
  if (g_sdlWindow == nullptr) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (Translate(e, out)) return true;
  }
  return false;
}

void ScreenSize(int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!StartVideo()) return;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    *width = usable.w;
    *height = usable.h;
  }
}

// The usable bounds already leave out the desktop's panels; the frame the
// window manager adds is not known before the window is shown.
int32_t Decoration(bool) { return 0; }

void ClientSize(int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (g_sdlWindow != nullptr) SDL_GetWindowSize(g_sdlWindow, width, height);
}
void SetClientSize(int32_t width, int32_t height) {
  if (g_sdlWindow != nullptr) SDL_SetWindowSize(g_sdlWindow, width, height);
}
void SetTitle(const char* utf8) {
  if (g_sdlWindow != nullptr) SDL_SetWindowTitle(g_sdlWindow, utf8);
}
void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
void Capture(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

void Position(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_sdlWindow != nullptr) SDL_GetWindowPosition(g_sdlWindow, x, y);
}
void SetPosition(int32_t x, int32_t y) {
  if (g_sdlWindow != nullptr) SDL_SetWindowPosition(g_sdlWindow, x, y);
}
Uint32 FullscreenFlag() { return g_exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP; }
void SetFullscreen(bool on) {
  if (g_sdlWindow != nullptr) SDL_SetWindowFullscreen(g_sdlWindow, on ? FullscreenFlag() : 0);
}
void WarpMouse(int32_t x, int32_t y) {
  if (g_sdlWindow != nullptr) SDL_WarpMouseInWindow(g_sdlWindow, x, y);
}
void GlobalMouse(int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (g_videoStarted) SDL_GetGlobalMouseState(x, y);
}
// A mode as the runner counts it: 32 bits for the 4-byte formats (whose
// padding byte SDL does not count), 16 for the 2-byte ones.
WindowDisplayMode ModeOf(const SDL_DisplayMode& mode) {
  return WindowDisplayMode{mode.w, mode.h, mode.refresh_rate, int32_t(SDL_BYTESPERPIXEL(mode.format)) * 8};
}
bool DisplayMode(WindowDisplayMode* out) {
  SDL_DisplayMode mode;
  if (!StartVideo() || SDL_GetCurrentDisplayMode(0, &mode) != 0) return false;
  *out = ModeOf(mode);
  return true;
}
int32_t DisplayModes(int32_t display, WindowDisplayMode* out, int32_t max) {
  if (!StartVideo()) return 0;
  int32_t n = 0;
  const int32_t count = SDL_GetNumDisplayModes(display);
  for (int32_t i = 0; i < count && n < max; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) == 0) out[n++] = ModeOf(mode);
  }
  return n;
}
// The primary display's own mode that reads as `want`, for the window's
// full screen.
bool SetFullscreenMode(const WindowDisplayMode* want) {
  if (g_sdlWindow == nullptr) return false;
  if (want != nullptr) {
    SDL_DisplayMode found{};
    bool offered = false;
    for (int32_t i = 0, count = SDL_GetNumDisplayModes(0); i < count && !offered; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
      const WindowDisplayMode m = ModeOf(mode);
      offered = m.width == want->width && m.height == want->height && m.refreshRate == want->refreshRate &&
                m.bitsPerPixel == want->bitsPerPixel;
      if (offered) found = mode;
    }
    if (!offered || SDL_SetWindowDisplayMode(g_sdlWindow, &found) != 0) return false;
  }
  g_exclusive = want != nullptr;
  // Already full screen: the new mode takes over at once.
  if ((SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0)
    return SDL_SetWindowFullscreen(g_sdlWindow, FullscreenFlag()) == 0;
  return true;
}
// On top for a moment, so that it ends above the others but not topmost.
void BringToFront() {
  if (g_sdlWindow == nullptr) return;
  SDL_RestoreWindow(g_sdlWindow);
  SDL_ShowWindow(g_sdlWindow);
  SDL_RaiseWindow(g_sdlWindow);
  SDL_SetWindowAlwaysOnTop(g_sdlWindow, SDL_TRUE);
  SDL_SetWindowAlwaysOnTop(g_sdlWindow, SDL_FALSE);
}
void Flash(WindowFlash how) {
  if (g_sdlWindow == nullptr) return;
  SDL_FlashWindow(g_sdlWindow, how == WindowFlash::Stop           ? SDL_FLASH_CANCEL
                               : how == WindowFlash::UntilFocused ? SDL_FLASH_UNTIL_FOCUSED
                                                                  : SDL_FLASH_BRIEFLY);
}
void Minimise() {
  if (g_sdlWindow != nullptr) SDL_MinimizeWindow(g_sdlWindow);
}
int32_t Displays(WindowDisplay* out, int32_t max) {
  if (!StartVideo()) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < SDL_GetNumVideoDisplays() && n < max; ++i) {
    WindowDisplay& d = out[n++];
    d = WindowDisplay{};
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) != 0) r = SDL_Rect{};
    d.bounds = WindowRect{r.x, r.y, r.x + r.w, r.y + r.h};
    if (const char* name = SDL_GetDisplayName(i)) std::strncpy(d.name, name, sizeof d.name - 1);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(i, &mode) == 0) d.mode = ModeOf(mode);
  }
  return n;
}
// Index 1 is no cursor at all; the others are SDL's system cursors.
void SetSystemCursor(int32_t index) {
  static const SDL_SystemCursor kCursors[WINDOW_CURSOR_COUNT] = {
      SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
      SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZENWSE,
      SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,
      SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEWE};
  static SDL_Cursor* made[WINDOW_CURSOR_COUNT] = {};
  if (!g_videoStarted) return;
  if (index == 1) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (made[index] == nullptr) made[index] = SDL_CreateSystemCursor(kCursors[index]);
  if (made[index] != nullptr) SDL_SetCursor(made[index]);
  SDL_ShowCursor(SDL_ENABLE);
}

// SDL owns the selection while the runner holds the text, and answers
// other programs' requests for it from the event pump.
bool HasClipboardText() { return g_videoStarted && SDL_HasClipboardText() == SDL_TRUE; }
std::string ClipboardText() {
  if (!g_videoStarted) return "";
  char* text = SDL_GetClipboardText();
  std::string copy = text != nullptr ? text : "";
  SDL_free(text);
  return copy;
}
void SetClipboardText(const char* utf8) {
  if (g_videoStarted) SDL_SetClipboardText(utf8 != nullptr ? utf8 : "");
}

}  // namespace

extern const WindowBackend g_windowSDL;
// clang-format off
const WindowBackend g_windowSDL{"sdl",      Create,        Destroy,  Native,     Poll,   ScreenSize, Decoration,
                                ClientSize, SetClientSize, SetTitle, ShowCursor, Capture,
                                Position,   SetPosition,   SetFullscreen, WarpMouse, GlobalMouse,
                                DisplayMode, Displays,     SetSystemCursor, DisplayModes, SetFullscreenMode,
                                BringToFront, HasClipboardText, ClipboardText, SetClipboardText,
                                Flash,       Minimise};
// clang-format on
