// The window as the drawing side sees it: the display facts (the back
// buffer's size, the aspect flag, the window's colour), the letterbox made
// from them, and the GUI layer placed over it.
#pragma once

#include <cstdint>

#include "graphics/device.h"
#include "graphics/pipeline.h"

// ---------------------------------------------------------------------------
// The display facts
//
// What the drawing side knows of the window it shows its frames in: the back
// buffer's size (the window's drawing area), whether the game keeps the
// application surface's shape in it, and the window's colour. The runner's
// display writes the record as it makes and resets the device and as the
// game changes the colour; every other area only reads it, so these facts
// need no hook of their own.

struct GR_DisplayFacts {
  int32_t width = 0, height = 0;  // the back buffer; 0 x 0 before a device
  bool keepAspect = false;        // the header's flag: letterbox the application surface
  uint32_t windowColour = 0;      // 0xBBGGRR, behind the room and in the letterbox's bars
};
const GR_DisplayFacts& GR_Display();
// For the runner's display, and for tests that stand in for it.
GR_DisplayFacts& GR_DisplayToFill();

struct LetterboxRect {
  int32_t left, top, right, bottom;
};
// Where a surface of sw x sh goes in a drawing area of w x h: the whole area,
// or, keeping the aspect, the largest centred rectangle of the surface's shape.
LetterboxRect Display_Letterbox(int32_t surfaceWidth, int32_t surfaceHeight, int32_t width, int32_t height,
                                bool keepAspect);
// The letterbox of the application surface in a drawing area of w x h: the
// whole area unless the surface is on and the game keeps its aspect.
LetterboxRect GR_Letterbox(int32_t width, int32_t height);
// The same in the window's drawing area (the back buffer).
void Window_GetLetterbox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// ---------------------------------------------------------------------------
// The GUI layer
//
// The GUI layer: the coordinate space of the GUI draw events. Games size it
// (display_set_gui_size) or let it cover the whole window at a scale
// (display_set_gui_maximise); its transforms put it over the drawing area of
// the window, the letterbox the application surface is shown in. Also the
// drawing in plain window pixels that goes over a finished frame.

// The offset that marks "none": the layer is centred.
inline constexpr float kGuiNoOffset = 2147483648.0f;

struct GuiLayer {
  // -1: the application surface's size (the window's without one).
  int32_t width = -1, height = -1;
  float offsetX = kGuiNoOffset, offsetY = kGuiNoOffset;
  bool maximise = false;
  float scaleX = 1.0f, scaleY = 1.0f;
  // Window to GUI coordinates (row-vector form): gx = m[0]x + m[4]y + m[12],
  // gy = m[1]x + m[5]y + m[13]. Made again each time the GUI view is set.
  float windowToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool drawing = false;  // the GUI passes are running
};
GuiLayer& Gui_Layer();
// A window point in GUI coordinates through the window-to-GUI matrix, each
// taken in single precision and rounded down.
void GR_GUI_FromWindow(float x, float y, float* guiX, float* guiY);

// The layer's size now: the size set, else the application surface's (the
// window's when the surface is off).
void GR_GUI_Size(int32_t* width, int32_t* height);
// The GUI view (scale and translation onto the drawing area) and its
// inverse, for the current window and settings.
void GR_GUI_BuildMatrices(Matrix4x4& view, Matrix4x4& inverse);
// Sets the GUI view, keeps its inverse as the window-to-GUI matrix and makes
// the layer's visible part the region drawing culls against.
void GR_GUI_SetView();
// The whole window as the viewport, the GUI projection, then the GUI view.
void GR_GUI_SetProjection();

// Drawing in the pixels of a w x h window over the finished frame (the
// virtual keys, the debug overlay), without the depth test; End puts the
// viewport, the matrices and the depth test back as Begin found them.
struct GR_WindowPixels {
  GR_Viewport viewport;
  GR_MatrixSnapshot matrices;
  GR_Rect visible{};  // the visible region: culling follows the window meanwhile
  bool zTest = false;
};
void GR_WindowPixels_Begin(GR_WindowPixels* saved, int32_t width, int32_t height);
void GR_WindowPixels_End(const GR_WindowPixels& saved);
