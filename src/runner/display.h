// The run's window and graphics device: the "Create Window" and "Init
// Graphics" steps of start-up, the message pump, the frame's present, window
// resizes applied as back-buffer resizes, and the letterbox that maps the
// application surface into the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "platform/window.h"

constexpr uint64_t kNoPresent = ~uint64_t{0};

struct DisplayState {
  bool vsync = false;
  // The back buffer's size and the header's aspect flag are display facts
  // every area reads (graphics/display.h).
  int32_t pendingWidth = -1, pendingHeight = -1;  // a resize to apply (-1 x -1 none)
  int32_t windowModeCountdown = 0;                // frames until the resize is applied
  int32_t antialias = 0;                          // samples asked of the next reset (2, 4, 8, 16; 0 none)
  // Full screen as the game asked for it (applied when the countdown ends),
  // and the size the window goes back to after it.
  bool fullscreen = false;
  int32_t windowedWidth = 0, windowedHeight = 0;
  // Pacing of the alternate sync mode: the last present (microseconds,
  // kNoPresent before the first) and how far presents ran ahead of their turn.
  uint64_t lastPresent = kNoPresent;
  int64_t presentError = 0;
};
DisplayState& Display_State();

// "Create Window": the main window of the header's size and flags, with the
// display name as its caption; dialogs then show on the desktop. False when no
// window can be made.
bool Runner_CreateWindow();
// "Init Graphics": the device on the window (the recording device without
// one). False when there is no device.
bool Runner_InitGraphics();

// Creates the device for the window (null: the recording device) at the
// window's client size (w x h when smaller), then sets its default state,
// clears it, sets the viewport and projection, and the present interval from
// the header's vertical-sync flag.
bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t headerFlags);

// Pumps the window's messages through the window procedure.
void Runner_ProcessMessages();

// The start of a frame: applies a window resize whose countdown ran out and
// clears the back buffer (black outside the letterbox, the current room's
// colour inside it). False without a device.
bool Runner_BeginFrame();
// The end of a frame: the scene ends and, when `present`, goes to the screen.
bool Runner_EndFrame(bool present);
// One frame on the screen: Runner_BeginFrame, then Runner_EndFrame(true).
bool Runner_PresentFrame();

// What the window reports to the runner: quit, the end of the run, resizes.
struct WindowHooks;
const WindowHooks& Display_WindowHooks();

// Resizes the back buffer to w x h and maps the view to it again. A
// multisample level the device does not offer is dropped.
bool Display_Reset(int32_t width, int32_t height);

// The window change a countdown waited for: full screen on or off as asked,
// then, windowed, the window's client area takes the pending size (or, just
// out of full screen, the size it had before); the back buffer takes the
// window's size, in full screen the display mode's.
void Window_ApplyPendingSize();
// Asks for full screen (or windowed) at the next frame; entering it
// remembers the windowed size.
void Display_RequestFullscreen(bool on);
// Leaves full screen now (dialogs show over the desktop).
void Display_LeaveFullscreen();
// While a display change counts down: the pending size goes to the window.
void GR_Window_Reapply();
// The alternate sync mode ("-manualvsync" or "AlternateSyncMethod") with
// vertical sync on: waits until the frame's turn is within one refresh,
// at the frame rate, so the present that follows meets the blank in time.
void Display_WaitForVBlank();

// ---------------------------------------------------------------------------
// Display modes and presentation settings
// ---------------------------------------------------------------------------

// The displays ("adapters") as start-up found them: their position and
// current mode, and the 16- and 32-bit modes each offers.
struct DisplayAdapter {
  enum : uint32_t { kPortrait = 1, kMaster = 2 };
  uint32_t flags = 0;
  std::string name;
  WindowRect bounds;
  WindowDisplayMode mode;
  std::vector<WindowDisplayMode> modes;
};
// "Enumerate Adapters": reads them again from the window layer.
const std::vector<DisplayAdapter>& Display_EnumerateAdapters();
const std::vector<DisplayAdapter>& Display_Adapters();
// The mode (and the adapter offering it) that best holds a w x h window:
// the least height above h, narrowing to the least width above w; failing
// that, the closest area (32 bits, then near 60 Hz, winning ties). An
// adapter of -1 when none offers any mode.
struct DisplayChoice {
  WindowDisplayMode mode;
  int32_t adapter = -1;
};
DisplayChoice Display_ChooseMode(const std::vector<DisplayAdapter>& adapters, int32_t width, int32_t height);

// The cores of the display-mode builtins; only fields above 0 are asked for.
// TestMode looks for the mode among the first display's 16- and 32-bit
// modes. SetMode makes that mode (the one of them that keeps most of the
// current mode's other fields) the one full screen takes the display to,
// at once while full screen; false when the display offers no such mode.
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
// The back buffer's size for the window mode: in full screen the display
// mode's, else the window's client area.
void Display_WindowModeSize(int32_t* width, int32_t* height);
// Kept for the next reset: 2, 4, 8 or 16 samples (any other level: none),
// and vertical sync.
void Display_SetAntialias(int32_t level);
void Display_SetVSync(bool on);
// The multisample counts the device offers, as bits 2, 4, 8 and 16 (0
// without a device).
uint32_t Display_MultisampleLevels();

// The window's colour (0xBBGGRR): behind the room and in the letterbox's
// bars. Black until the game's options or window_set_colour give one.
void Display_SetWindowColour(uint32_t colour);

// The shown virtual keys as white rectangles over the finished frame, their
// GUI rectangles mapped onto the letterbox.
void Display_DrawVirtualKeys();

// Releases the device and destroys the window; safe to call again.
void Runner_ShutdownDisplay();
