// Frame timing markers and the debug overlay: every frame the runner records
// named timing markers (the whole frame and the phases it marks), measures
// the frame rate, and can draw over the finished frame the frame rate with
// the texture changes and vertex batches, a bar per marker, and a small menu
// with the runner's version and the game's name. The display layer starts
// the marker frame with its scene and ends it, drawing the overlay, before
// it presents. Main thread only.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Timing markers

inline constexpr int32_t kTimingMarkers = 1024;
inline constexpr int32_t kTimingDepth = 20;

struct TimingMarker {
  uint64_t start = 0, end = 0;  // microseconds
  uint32_t colour = 0;          // red in the low byte
  const char* name = nullptr;   // static text
};

void DebugTiming_BeginFrame();
// Starts the marker frame when it has not started; nothing past 1,024
// markers in a frame or 20 open ones.
void DebugTiming_Begin(uint32_t colour, const char* name);
// Closes the innermost open marker; nothing at depth 0.
void DebugTiming_End();
int32_t DebugTiming_Count();
const TimingMarker* DebugTiming_Markers();

// ---------------------------------------------------------------------------
// The overlay

// The overlay reads the last present's time and the texture changes from the
// graphics, device 0's mouse from the window (its position) and the input
// (its left button), and draws the mixer's audio views. Its texts are the
// text area's, in the built-in font; its shapes are drawn as below: the
// graphics layer's by default (the drawing state around it, filled
// rectangles, vertical lines).
struct DebugOverlayDraw {
  void (*begin)(int32_t width, int32_t height) = nullptr;  // the overlay's state
  void (*end)() = nullptr;                                 // the state before it
  // A filled rectangle at a depth; colour 0xAARRGGBB.
  void (*rectangle)(float x1, float y1, float x2, float y2, float depth, uint32_t colour) = nullptr;
  void (*verticalLine)(float x, float y1, float y2, float depth, uint32_t colour) = nullptr;
};
DebugOverlayDraw& DebugOverlay_Draw();
// The graphics layer's drawing (what DebugOverlay_Draw starts with).
DebugOverlayDraw DebugOverlay_GraphicsDraw();

// Formatted text (2,048 bytes at most) at (x, y) in colour 0xAARRGGBB; the
// pen's advance.
float Debug_DrawText(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The text in the outline colour one pixel off in each diagonal, then in the
// text colour; its width plus 2 (0 for no format).
float Debug_DrawTextShadowed(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
float Debug_DrawTextCentred(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Debug_DrawRectangle(float x, float y, float w, float h, uint32_t colour);

// Ends the marker frame: the frame rate and its statistics, the overlay's
// input, then the overlay when its flags ask for it.
void DebugOverlay_EndFrame();
// The frame rate without the present time (fps_real).
float DebugOverlay_FpsReal();
int32_t DebugOverlay_Fps();
// The shut-down lines: minimum, maximum and average frame rate.
void DebugOverlay_PrintFpsStats();
void DebugOverlay_Reset();
