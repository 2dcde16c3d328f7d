// The main window: the one top-level window of the runner, made at start-up
// with the header's size and flags, and its window procedure, which turns the
// window's events into calls of the input layer.
//
// One interface, two back ends chosen when the window is made: "sdl" (an SDL2
// window that OpenGL can draw into) and "dummy" (no screen; tests push events
// into it). Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ports.h"

// ---------------------------------------------------------------------------
// Events, as the back ends deliver them
// ---------------------------------------------------------------------------

enum class WindowEventKind : uint8_t {
  Close,  // the close button, or the system asking the program to quit
  KeyDown,
  KeyUp,
  Text,  // typed text, UTF-8
  MouseMove,
  ButtonDown,
  ButtonUp,
  Wheel,
  FocusGained,  // the window took the keyboard focus / the program became active
  FocusLost,
  Resized,       // the client area has a new size (the end of a sizing drag)
  DeviceChange,  // a gamepad or joystick came or went
};

// Modifier state of a wheel event (the Windows MK_ bits).
enum : uint32_t {
  WINDOW_MK_LBUTTON = 0x1,
  WINDOW_MK_RBUTTON = 0x2,
  WINDOW_MK_SHIFT = 0x4,
  WINDOW_MK_CONTROL = 0x8,
  WINDOW_MK_MBUTTON = 0x10,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Close;
  int32_t key = 0;         // Windows virtual-key code (key events)
  bool extended = false;   // right-hand Control or Alt, keypad Enter, arrows...
  int32_t side = 0;        // Shift, Control, Alt: the key of the side (160-165)
  bool repeat = false;     // the key was already down
  bool alt = false;        // Alt held with the key
  int32_t button = 0;      // 1 left, 2 right, 3 middle
  int32_t x = 0, y = 0;    // client position (mouse events), client size (Resized)
  int32_t wheel = 0;       // wheel delta, positive away from the user
  uint32_t modifiers = 0;  // WINDOW_MK_ bits (wheel)
  char text[32] = {};      // Text: UTF-8, zero-terminated
};

// ---------------------------------------------------------------------------
// Back ends
// ---------------------------------------------------------------------------

enum WindowFlags : uint32_t {
  WINDOW_FULLSCREEN = 1u << 0,
  WINDOW_SIZEABLE = 1u << 1,
  WINDOW_BORDERLESS = 1u << 2,
  WINDOW_SHOW_CURSOR = 1u << 3,
  WINDOW_KEEP_ASPECT = 1u << 4,
};

// How long a window flashes for attention: a few times, until the user
// turns to it, or no more.
enum class WindowFlash : uint8_t { Briefly, UntilFocused, Stop };

struct WindowDisplayMode {
  int32_t width = 0, height = 0, refreshRate = 0, bitsPerPixel = 0;
};
struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// One display (monitor) of the desktop.
struct WindowDisplay {
  char name[128] = {};     // as the system names it, UTF-8
  WindowRect bounds;       // on the desktop
  WindowDisplayMode mode;  // its current mode
};
// The system cursors, by index: arrow, none, cross, I-beam, size all, size
// NE-SW, size N-S, size NW-SE, up arrow, wait, hand, not allowed,
// application starting, help, size W-E.
inline constexpr int32_t WINDOW_CURSOR_COUNT = 15;

// How the window is made; fill with Window_DefaultDef.
struct WindowDef {
  const char* backend;  // "sdl", "dummy", or null: $VESK_WINDOW, else "dummy"
  int32_t width;        // client size asked for; fitted to the screen
  int32_t height;
  uint32_t flags;     // WindowFlags
  const char* title;  // UTF-8
};
WindowDef Window_DefaultDef();

struct WindowBackend {
  const char* name;
  bool (*create)(const WindowDef& def);  // def holds the fitted size
  void (*destroy)();
  void* (*native)();                                    // the SDL_Window, or null
  bool (*poll)(WindowEvent* out);                       // false when no event is waiting
  void (*screenSize)(int32_t* width, int32_t* height);  // usable desktop area
  int32_t (*decorationHeight)(bool borderless);         // caption and frame
  void (*clientSize)(int32_t* width, int32_t* height);
  void (*setClientSize)(int32_t width, int32_t height);
  void (*setTitle)(const char* utf8);
  void (*showCursor)(bool show);
  void (*captureMouse)(bool capture);
  // Placement and the display (the window builtins).
  void (*position)(int32_t* x, int32_t* y);  // the client area's top-left on the screen
  void (*setPosition)(int32_t x, int32_t y);
  void (*setFullscreen)(bool on);
  void (*warpMouse)(int32_t x, int32_t y);  // a client point
  void (*globalMouse)(int32_t* x, int32_t* y);
  bool (*displayMode)(WindowDisplayMode* out);           // the primary display's current mode
  int32_t (*displays)(WindowDisplay* out, int32_t max);  // the desktop's displays, in order
  void (*setSystemCursor)(int32_t index);                // WINDOW_CURSOR_ index
  // Every mode a display offers (up to max); the count written.
  int32_t (*displayModes)(int32_t display, WindowDisplayMode* out, int32_t max);
  // The mode full screen takes the display to (one of the primary display's
  // modes; null: full screen over the desktop in its own mode). It applies
  // at once while the window is full screen. False when the display offers
  // no such mode.
  bool (*setFullscreenMode)(const WindowDisplayMode* mode);
  // Shows the window, raises it above the others and gives it the focus.
  void (*bringToFront)();
  // The system clipboard's text, UTF-8: whether it holds any, the text (""
  // for none), and replacing it (an empty text empties it). Null: the back
  // end has no clipboard, and the client keeps one of its own.
  bool (*hasClipboardText)();
  std::string (*clipboardText)();
  void (*setClipboardText)(const char* utf8);
  // Draws the user's attention to the window (its taskbar entry flashes).
  void (*flash)(WindowFlash how);
  // Shrinks the window to its taskbar entry.
  void (*minimise)();
};
std::span<const WindowBackend* const> Window_Backends();

// An SDL window for OpenGL (SDL_WINDOW_OPENGL is added to sdlFlags) whose
// own back buffer matches the graphics device's: 8-bit alpha, 24-bit depth,
// 8-bit stencil, so the device can draw straight into it. Where the display
// offers no such buffer the window comes without them (the device then
// draws through a framebuffer of its own). An SDL_Window, or null.
void* Window_CreateSDLForGL(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t sdlFlags);

// The dummy back end's controls, for tests.
void Window_Dummy_SetScreen(int32_t width, int32_t height, int32_t decoration);
void Window_Dummy_Push(const WindowEvent& event);
bool Window_Dummy_Captured();
const char* Window_Dummy_Title();
bool Window_Dummy_CursorShown();
// The dummy display's modes (by default one: the screen's size, 60 Hz, 32
// bits); an empty list restores the default. The desktop is in the first
// until full screen takes another.
void Window_Dummy_SetDisplayModes(const std::vector<WindowDisplayMode>& modes);
// A second display of the given size to the right of the first (0 x 0: none).
void Window_Dummy_SetSecondDisplay(int32_t width, int32_t height);
// Times the window was brought to the front since it was made.
int32_t Window_Dummy_RaiseCount();
// Times the window flashed (a stop not counted) and was minimised since it
// was made.
int32_t Window_Dummy_FlashCount();
int32_t Window_Dummy_MinimiseCount();
// The system cursor last set (-1: none since the window was made).
int32_t Window_Dummy_SystemCursor();

// ---------------------------------------------------------------------------
// Where the window procedure sends what it sees
// ---------------------------------------------------------------------------

// What the window procedure hands on, in two port lists (platform/ports.h):
// the input layer's handlers, and the runner's side. The input layer and the
// runner's display bind them; a port left unbound (a test's bare window)
// passes its events to no one.
#define WINDOW_INPUT_PORTS(PORT)                                                \
  PORT(keyDown, nullptr, void(int32_t key, bool wasDown))                       \
  PORT(keyUp, nullptr, void(int32_t key))                                       \
  /* One UTF-16 unit. */                                                        \
  PORT(character, nullptr, void(uint16_t unit))                                 \
  PORT(buttonDown, nullptr, void(int32_t button, int32_t x, int32_t y))         \
  PORT(buttonUp, nullptr, void(int32_t button, int32_t x, int32_t y))           \
  /* True when taken. */                                                        \
  PORT(wheel, nullptr, bool(bool up, uint32_t modifiers, int32_t x, int32_t y)) \
  /* The program lost or regained activation. */                                \
  PORT(clearAll, nullptr, void())                                               \
  /* Detect gamepads again. */                                                  \
  PORT(deviceChange, nullptr, void())

struct WindowInput {
  WINDOW_INPUT_PORTS(VESK_PORT_MEMBER)
};
WindowInput& Window_Input();

#define WINDOW_PORTS(PORT)                      \
  /* The quit message. */                       \
  PORT(quit, nullptr, void())                   \
  /* Alt+F4 then ends the run instead. */       \
  PORT(launchedBySwitch, nullptr, bool())       \
  PORT(endRun, nullptr, void())                 \
  /* The platform services' focus-lost flag. */ \
  PORT(focusLost, nullptr, void())              \
  /* A pending size (-1 x -1 = none). */        \
  PORT(resized, nullptr, void(int32_t width, int32_t height))

struct WindowHooks {
  WINDOW_PORTS(VESK_PORT_MEMBER)
};
WindowHooks& Window_Hooks();
// Posts the quit message to the runner's side (its quit hook).
void Window_PostQuit();

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

struct WindowState {
  const WindowBackend* backend = nullptr;  // null while there is no window
  uint32_t flags = 0;
  int32_t width = 0, height = 0;                // the fitted size asked for
  int32_t restoreWidth = 0, restoreHeight = 0;  // the size after full-screen
  int32_t pendingWidth = -1, pendingHeight = -1;
  bool focus = false;
  int32_t captureCount = 0;  // buttons held over the window
  int16_t mouseX = 0, mouseY = 0;
  int32_t cursorState = 0;  // 0 shown, -1 hidden
  bool destroyed = false;   // set when the window was destroyed
};
WindowState& Window_State();

// The size a w x h client area takes on a screen of the given usable size:
// too wide takes the screen width, too tall the screen height less the
// decoration; keeping the aspect scales the other side by the same factor.
void Window_FitToScreen(int32_t* width, int32_t* height, bool keepAspect, int32_t screenWidth, int32_t screenHeight,
                        int32_t decoration);

// Makes the window; false (and no window) when the back end cannot.
bool Window_Create(const WindowDef& def);
void Window_Destroy();
bool Window_Exists();
void* Window_Native();
void Window_GetClientSize(int32_t* width, int32_t* height);
void Window_SetClientSize(int32_t width, int32_t height);
void Window_SetCaption(const char* utf8);
// Placement, full screen, the pointer and the display: nothing (or zeros)
// without a window; the display queries answer false or 0 without a screen.
void Window_GetPosition(int32_t* x, int32_t* y);
void Window_SetPosition(int32_t x, int32_t y);
void Window_SetFullscreenNow(bool on);
void Window_WarpMouse(int32_t x, int32_t y);
void Window_GlobalMouse(int32_t* x, int32_t* y);
bool Window_DisplayMode(WindowDisplayMode* out);
// Every mode a display offers (the primary one by default); empty without a
// window.
std::vector<WindowDisplayMode> Window_DisplayModes(int32_t display = 0);
std::vector<WindowDisplay> Window_Displays();
std::vector<WindowRect> Window_Monitors();  // the displays' rectangles
// The display mode full screen uses (null: the desktop's); see the back
// end's setFullscreenMode.
bool Window_SetFullscreenMode(const WindowDisplayMode* mode);
// Shows the window and brings it to the top with the focus, without leaving
// it always on top.
void Window_BringToFront();
// Flashes or minimises the window; false when there is no window.
bool Window_Flash(WindowFlash how);
bool Window_Minimise();
void Window_SetSystemCursor(int32_t index);
// The clipboard: the desktop's through the window, else the client's own
// (headless runs, the dummy window).
bool Window_HasClipboardText();
std::string Window_ClipboardText();
void Window_SetClipboardText(const char* utf8);

// The system's key state as the window's messages left it (what Windows'
// GetKeyState answers): keys 0-255, with the side keys of Shift, Control
// and Alt; cleared when the focus changes. False outside 0-255.
bool Window_SystemKeyDown(int32_t key);

// Handles one event as the window procedure does. Key and text events reach
// the input layer only while the window has the focus.
void Window_Procedure(const WindowEvent& event);
// Pumps every waiting event through the procedure.
void Window_ProcessMessages();
