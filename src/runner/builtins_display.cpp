// The display and window builtins: the screen, the main window, the pointer
// and a few presentation options. Each is a thin wrapper over the window
// layer (SDL2) and the runner's display state. A display mode the game sets
// is the one full screen takes the display to.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "input/view_mouse.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "world/room.h"
#include "builtins_display.h"
#include "display.h"
#include "frame.h"
#include "game_header.h"
#include "runner_state.h"

namespace {

// The window's state as the builtins keep it.
struct WindowOptions {
  std::string caption;
  bool captionSet = false;
  int32_t cursor = 0;
  int32_t minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;
  int32_t requestedWidth = 0, requestedHeight = 0;
  bool keepPosition = false;
  bool alternateSync = false;
  int32_t timingMethod = 0;
};
WindowOptions g_options;

#define DISPLAY_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define UNUSED_ARGS (void)argc, (void)args, (void)result

// A window change applied at the start of a later frame (1: the next).
void ScheduleChange(int32_t frames) {
  DisplayState& d = Display_State();
  if (d.pendingWidth <= 0) {
    d.pendingWidth = GR_Display().width;
    d.pendingHeight = GR_Display().height;
  }
  d.windowModeCountdown = frames;
}

// ---------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------

WindowDisplayMode Mode() {
  WindowDisplayMode mode;
  if (!Window_DisplayMode(&mode)) mode = WindowDisplayMode{-1, -1, -1, -1};
  return mode;
}

DISPLAY_BUILTIN(F_DisplayGetWidth) {
  UNUSED_ARGS;
  ResultReal(result, Mode().width);
}
DISPLAY_BUILTIN(F_DisplayGetHeight) {
  UNUSED_ARGS;
  ResultReal(result, Mode().height);
}
DISPLAY_BUILTIN(F_DisplayGetColourDepth) {
  UNUSED_ARGS;
  ResultReal(result, Mode().bitsPerPixel);
}
DISPLAY_BUILTIN(F_DisplayGetFrequency) {
  UNUSED_ARGS;
  ResultReal(result, Mode().refreshRate);
}
DISPLAY_BUILTIN(F_DisplayGetOrientation) {
  UNUSED_ARGS;
  ResultReal(result, 0);
}

// A mode change, then the device reset that follows any change, whether it
// succeeded or not: in full screen the back buffer takes the new mode's size.
void SetMode(RValue& result, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  const bool changed = Display_SetMode(width, height, frequency, bits);
  int32_t w = 0, h = 0;
  Display_WindowModeSize(&w, &h);
  Display_Reset(w, h);
  ResultReal(result, changed ? 1 : 0);
}
DISPLAY_BUILTIN(F_DisplaySetSize) {
  (void)argc;
  SetMode(result, Arg_Int32(args, 0), Arg_Int32(args, 1), 0, 0);
}
DISPLAY_BUILTIN(F_DisplaySetColourDepth) {
  (void)argc;
  SetMode(result, 0, 0, 0, Arg_Int32(args, 0));
}
DISPLAY_BUILTIN(F_DisplaySetFrequency) {
  (void)argc;
  SetMode(result, 0, 0, Arg_Int32(args, 0), 0);
}
DISPLAY_BUILTIN(F_DisplaySetAll) {
  (void)argc;
  SetMode(result, Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3));
}
DISPLAY_BUILTIN(F_DisplayTestAll) {
  (void)argc;
  ResultReal(result,
             Display_TestMode(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3)) ? 1 : 0);
}

DISPLAY_BUILTIN(F_DisplayReset) {
  (void)argc, (void)result;
  Display_SetAntialias(Arg_Int32(args, 0) & 0xFF);
  Display_SetVSync(Arg_Bool(args, 1));
  ScheduleChange(1);
}

DISPLAY_BUILTIN(F_DisplayMouseGetX) {
  UNUSED_ARGS;
  int32_t x = 0, y = 0;
  Window_GlobalMouse(&x, &y);
  ResultReal(result, x);
}
DISPLAY_BUILTIN(F_DisplayMouseGetY) {
  UNUSED_ARGS;
  int32_t x = 0, y = 0;
  Window_GlobalMouse(&x, &y);
  ResultReal(result, y);
}
DISPLAY_BUILTIN(F_DisplayMouseSet) {
  (void)argc, (void)result;
  if (!Window_State().focus) return;
  int32_t wx = 0, wy = 0;
  Window_GetPosition(&wx, &wy);
  Window_WarpMouse(Arg_Int32(args, 0) - wx, Arg_Int32(args, 1) - wy);
}

DISPLAY_BUILTIN(F_DrawEnableDrawEvent) {
  (void)argc, (void)result;
  World_DrawEvents() = Arg_Bool(args, 0);
}

DISPLAY_BUILTIN(F_DisplayGetVertexBufferMethod) {
  UNUSED_ARGS;
  ResultReal(result, GR_Batch_VertexBufferMethod());
}
DISPLAY_BUILTIN(F_DisplaySetVertexBufferMethod) {
  (void)argc;
  GR_Batch_SetVertexBufferMethod(Arg_Int32(args, 0));  // flushes first
  ResultReal(result, 0);
}
DISPLAY_BUILTIN(F_DisplayGetAlternateSync) {
  UNUSED_ARGS;
  ResultReal(result, g_options.alternateSync ? 1 : 0);
}
DISPLAY_BUILTIN(F_DisplaySetAlternateSync) {
  (void)argc;
  ResultReal(result, 0);
  g_options.alternateSync = Arg_Bool(args, 0);
  ScheduleChange(1);
}
DISPLAY_BUILTIN(F_DisplaySetUiVisibility) {
  UNUSED_ARGS;
  ResultReal(result, 0);
}
DISPLAY_BUILTIN(F_DisplaySetTimingMethod) {
  (void)argc, (void)result;
  const int32_t method = Arg_Int32(args, 0);
  if (method == 0 || method == 1) g_options.timingMethod = method;
}
DISPLAY_BUILTIN(F_DisplayGetTimingMethod) {
  UNUSED_ARGS;
  ResultReal(result, g_options.timingMethod);
}
DISPLAY_BUILTIN(F_DisplaySetSleepMargin) {
  (void)argc, (void)result;
  Timing_SetSleepMargin(int64_t(uint32_t(Arg_Int32(args, 0))));
}
DISPLAY_BUILTIN(F_DisplayGetSleepMargin) {
  UNUSED_ARGS;
  ResultReal(result, double(uint32_t(Timing_GetSleepMargin())));
}

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

DISPLAY_BUILTIN(F_Nothing) { UNUSED_ARGS; }
DISPLAY_BUILTIN(F_Zero) {
  UNUSED_ARGS;
  ResultReal(result, 0);
}
DISPLAY_BUILTIN(F_WindowGetVisible) {
  UNUSED_ARGS;
  ResultReal(result, 1);
}

DISPLAY_BUILTIN(F_WindowSetFullscreen) {
  (void)argc, (void)result;
  Display_RequestFullscreen(Arg_Bool(args, 0));
}
DISPLAY_BUILTIN(F_WindowGetFullscreen) {
  UNUSED_ARGS;
  ResultReal(result, Display_State().fullscreen ? 1 : 0);
}

const std::string& GameCaption() {
  if (!g_options.captionSet) {
    g_options.caption = Runner_Config().header.displayName;
    g_options.captionSet = true;
  }
  return g_options.caption;
}
DISPLAY_BUILTIN(F_WindowSetCaption) {
  (void)argc, (void)result;
  g_options.caption = ArgText(args, 0);
  g_options.captionSet = true;
  Window_SetCaption(g_options.caption.c_str());
}
DISPLAY_BUILTIN(F_WindowGetCaption) {
  UNUSED_ARGS;
  ResultText(result, GameCaption().c_str());
}

// The cursor constants (0 and -1 to -22) to the system cursors.
int32_t CursorIndex(int32_t constant) {
  static const int8_t kIndex[23] = {0, 1, 0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11, 11, 11, 12, 13, 10, 14};
  return constant <= 0 && constant >= -22 ? kIndex[-constant] : -1;
}
DISPLAY_BUILTIN(F_WindowSetCursor) {
  (void)argc, (void)result;
  g_options.cursor = Arg_Int32(args, 0);
  const int32_t index = CursorIndex(g_options.cursor);
  if (index >= 0 && Runner_Config().options.showCursor) Window_SetSystemCursor(index);
}
DISPLAY_BUILTIN(F_WindowGetCursor) {
  UNUSED_ARGS;
  ResultReal(result, g_options.cursor);
}

DISPLAY_BUILTIN(F_WindowSetColour) {
  (void)argc, (void)result;
  Display_SetWindowColour(uint32_t(Arg_Int32(args, 0)));
}
DISPLAY_BUILTIN(F_WindowGetColour) {
  UNUSED_ARGS;
  ResultReal(result, GR_Display().windowColour);
}

#define WINDOW_LIMIT(fn, field)           \
  DISPLAY_BUILTIN(fn) {                   \
    (void)argc, (void)result;             \
    g_options.field = Arg_Int32(args, 0); \
  }
WINDOW_LIMIT(F_WindowSetMinWidth, minWidth)
WINDOW_LIMIT(F_WindowSetMaxWidth, maxWidth)
WINDOW_LIMIT(F_WindowSetMinHeight, minHeight)
WINDOW_LIMIT(F_WindowSetMaxHeight, maxHeight)
#undef WINDOW_LIMIT

DISPLAY_BUILTIN(F_WindowSetPosition) {
  (void)argc, (void)result;
  Window_SetPosition(Arg_Int32(args, 0), Arg_Int32(args, 1));
}

// A size of 0 or less is ignored; a new size is applied ten frames later.
void SetSize(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return;
  g_options.requestedWidth = w;
  g_options.requestedHeight = h;
  DisplayState& d = Display_State();
  if ((w == GR_Display().width && h == GR_Display().height) || d.fullscreen) return;
  d.pendingWidth = w;
  d.pendingHeight = h;
  if (d.windowModeCountdown != 1 && d.windowModeCountdown <= 10) d.windowModeCountdown = 10;
}
DISPLAY_BUILTIN(F_WindowSetSize) {
  (void)argc, (void)result;
  SetSize(Arg_Int32(args, 0), Arg_Int32(args, 1));
}
DISPLAY_BUILTIN(F_WindowSetRectangle) {
  (void)argc, (void)result;
  Window_SetPosition(Arg_Int32(args, 0), Arg_Int32(args, 1));
  SetSize(Arg_Int32(args, 2), Arg_Int32(args, 3));
  g_options.keepPosition = true;
}
DISPLAY_BUILTIN(F_WindowCenter) {
  UNUSED_ARGS;
  const WindowDisplayMode mode = Mode();
  int32_t w = 0, h = 0;
  Window_GetClientSize(&w, &h);
  if (mode.width > 0) Window_SetPosition((mode.width - w) / 2, (mode.height - h) / 2);
}

DISPLAY_BUILTIN(F_WindowGetX) {
  UNUSED_ARGS;
  int32_t x = 0, y = 0;
  Window_GetPosition(&x, &y);
  ResultReal(result, x);
}
DISPLAY_BUILTIN(F_WindowGetY) {
  UNUSED_ARGS;
  int32_t x = 0, y = 0;
  Window_GetPosition(&x, &y);
  ResultReal(result, y);
}
DISPLAY_BUILTIN(F_WindowGetWidth) {
  UNUSED_ARGS;
  ResultReal(result, GR_Display().width);
}
DISPLAY_BUILTIN(F_WindowGetHeight) {
  UNUSED_ARGS;
  ResultReal(result, GR_Display().height);
}

DISPLAY_BUILTIN(F_WindowGetVisibleRects) {
  (void)argc;
  const double x1 = Arg_Real(args, 0), y1 = Arg_Real(args, 1), x2 = Arg_Real(args, 2), y2 = Arg_Real(args, 3);
  std::vector<double> values;
  for (const WindowRect& m : Window_Monitors()) {
    double part[4] = {0, 0, 0, 0};
    if (x2 > m.left && x1 < m.right && y2 > m.top && y1 < m.bottom) {
      part[0] = std::max<double>(x1, m.left), part[1] = std::max<double>(y1, m.top);
      part[2] = std::min<double>(x2, m.right), part[3] = std::min<double>(y2, m.bottom);
    }
    values.insert(values.end(), part, part + 4);
    values.insert(values.end(), {double(m.left), double(m.top), double(m.right), double(m.bottom)});
  }
  Graphics_ReturnRealArray(result, int(values.size()), values.data());
}

DISPLAY_BUILTIN(F_WindowMouseGetX) {
  UNUSED_ARGS;
  ResultReal(result, Window_State().mouseX);
}
DISPLAY_BUILTIN(F_WindowMouseGetY) {
  UNUSED_ARGS;
  ResultReal(result, Window_State().mouseY);
}
DISPLAY_BUILTIN(F_WindowMouseSet) {
  (void)argc, (void)result;
  if (Window_State().focus) Window_WarpMouse(Arg_Int32(args, 0), Arg_Int32(args, 1));
}

void ViewMouse(RValue& result, RValue* args, bool wantY) {
  int32_t x = 0, y = 0;
  IO_WindowToRoomInView(Arg_Int32(args, 0), Window_State().mouseX, Window_State().mouseY, &x, &y);
  ResultReal(result, wantY ? y : x);
}
DISPLAY_BUILTIN(F_WindowViewMouseGetX) {
  (void)argc;
  ViewMouse(result, args, false);
}
DISPLAY_BUILTIN(F_WindowViewMouseGetY) {
  (void)argc;
  ViewMouse(result, args, true);
}
DISPLAY_BUILTIN(F_WindowViewsMouseGetX) {
  UNUSED_ARGS;
  ResultReal(result, IO_MouseRoomX());
}
DISPLAY_BUILTIN(F_WindowViewsMouseGetY) {
  UNUSED_ARGS;
  ResultReal(result, IO_MouseRoomY());
}

static const BuiltinSpec kDisplay[] = {
    {"display_get_width", F_DisplayGetWidth, 0, false},
    {"display_get_height", F_DisplayGetHeight, 0, false},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0, false},
    {"display_get_frequency", F_DisplayGetFrequency, 0, false},
    {"display_get_orientation", F_DisplayGetOrientation, 0, false},
    {"display_set_size", F_DisplaySetSize, 2, true},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1, true},
    {"display_set_frequency", F_DisplaySetFrequency, 1, true},
    {"display_set_all", F_DisplaySetAll, 4, true},
    {"display_test_all", F_DisplayTestAll, 4, true},
    {"display_reset", F_DisplayReset, 2, true},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0, false},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0, false},
    {"display_mouse_set", F_DisplayMouseSet, 2, false},
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1, false},
    {"display_get_windows_vertex_buffer_method", F_DisplayGetVertexBufferMethod, 0, false},
    {"display_set_windows_vertex_buffer_method", F_DisplaySetVertexBufferMethod, 1, false},
    {"display_get_windows_alternate_sync", F_DisplayGetAlternateSync, 0, false},
    {"display_set_windows_alternate_sync", F_DisplaySetAlternateSync, 1, false},
    {"display_set_ui_visibility", F_DisplaySetUiVisibility, 1, false},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1, false},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0, false},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1, false},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0, false},
    {"window_set_visible", F_Nothing, 1, false},
    {"window_get_visible", F_WindowGetVisible, 0, false},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1, false},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0, false},
    {"window_set_showborder", F_Nothing, 1, false},
    {"window_get_showborder", F_Zero, 0, false},
    {"window_set_showicons", F_Nothing, 1, false},
    {"window_get_showicons", F_Zero, 0, false},
    {"window_set_stayontop", F_Nothing, 1, false},
    {"window_get_stayontop", F_Zero, 0, false},
    {"window_set_sizeable", F_Nothing, 1, false},
    {"window_get_sizeable", F_Zero, 0, false},
    {"window_set_caption", F_WindowSetCaption, 1, false},
    {"window_get_caption", F_WindowGetCaption, 0, false},
    {"window_set_cursor", F_WindowSetCursor, 1, false},
    {"window_get_cursor", F_WindowGetCursor, 0, false},
    {"window_set_color", F_WindowSetColour, 1, false},
    {"window_set_colour", F_WindowSetColour, 1, false},
    {"window_get_color", F_WindowGetColour, 0, false},
    {"window_get_colour", F_WindowGetColour, 0, false},
    {"window_set_min_width", F_WindowSetMinWidth, 1, false},
    {"window_set_max_width", F_WindowSetMaxWidth, 1, false},
    {"window_set_min_height", F_WindowSetMinHeight, 1, false},
    {"window_set_max_height", F_WindowSetMaxHeight, 1, false},
    {"window_set_position", F_WindowSetPosition, 2, false},
    {"window_set_size", F_WindowSetSize, 2, false},
    {"window_set_rectangle", F_WindowSetRectangle, 4, false},
    {"window_center", F_WindowCenter, 0, false},
    {"window_default", F_Nothing, 0, false},
    {"window_get_x", F_WindowGetX, 0, false},
    {"window_get_y", F_WindowGetY, 0, false},
    {"window_get_width", F_WindowGetWidth, 0, false},
    {"window_get_height", F_WindowGetHeight, 0, false},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4, false},
    {"window_mouse_get_x", F_WindowMouseGetX, 0, false},
    {"window_mouse_get_y", F_WindowMouseGetY, 0, false},
    {"window_mouse_set", F_WindowMouseSet, 2, false},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1, false},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1, false},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false},
    {"window_view_mouse_set", F_Nothing, 3, false},
    {"window_views_mouse_set", F_Nothing, 2, false},
};

}  // namespace

void InitDisplayFunctions() { Builtin_RegisterTable(kDisplay); }

const char* Display_WindowCaption() {
  const std::string& caption = GameCaption();
  return caption.empty() ? kDefaultWindowCaption : caption.c_str();
}
