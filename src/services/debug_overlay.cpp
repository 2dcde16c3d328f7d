#include "services/debug_overlay.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "graphics/display.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "stdlib/builtins_misc.h"
#include "text/text.h"
#include "world/room.h"

namespace {

// One window width of bars spans four frames at 60 frames a second.
constexpr double kBarScale = 66666.664;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct MarkerFrame {
  TimingMarker markers[kTimingMarkers];
  int32_t count = 0;
  TimingMarker* open[kTimingDepth] = {};
  int32_t depth = 0;
  uint64_t start = 0;
  bool started = false;
};

// A tap step: a cell of a 10 x 10 grid over the game area and a tolerance.
struct TapStep {
  int32_t x, y, tolerance;
};
// Four corners clockwise and three again open the menu; the two diagonals
// twice make it take clicks.
constexpr TapStep kOpenMenu[] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {0, 0, 1}, {9, 0, 1}, {9, 9, 1}};
constexpr TapStep kAcceptClicks[] = {{0, 0, 1}, {9, 9, 1}, {0, 0, 1}, {9, 9, 1},
                                     {0, 9, 1}, {9, 0, 1}, {0, 9, 1}, {9, 0, 1}};

struct Statistics {
  int32_t minimum = INT_MAX, maximum = INT_MIN, average = 30, frames = 0;
  int32_t fps = 0;
  float fpsReal = 0;
  int32_t taps = 0;
};

MarkerFrame g_frame;
Statistics g_stats;
DebugOverlayDraw g_draw = DebugOverlay_GraphicsDraw();

// The game area the overlay is laid out in: the application surface's size
// (640 x 480 before there is one).
int32_t BaseWidth() { return GR_AppSurface().width > 0 ? GR_AppSurface().width : 640; }
int32_t BaseHeight() { return GR_AppSurface().height > 0 ? GR_AppSurface().height : 480; }
// The window's drawing size.
void DrawSize(int32_t* w, int32_t* h) { *w = GR_Display().width, *h = GR_Display().height; }
// The room's size, or without a room the window's.
void AreaSize(int32_t* w, int32_t* h) {
  const CRoom* room = Room_Current();
  if (room == nullptr) return DrawSize(w, h);
  *w = room->width, *h = room->height;
}

// The runner's colours keep red in the low byte; the device's in the third.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

void Rectangle(float x1, float y1, float x2, float y2, float depth, uint32_t colour) {
  if (g_draw.rectangle != nullptr) g_draw.rectangle(x1, y1, x2, y2, depth, colour);
}

// The overlay's texts: the built-in font, left and top aligned; the game's
// font and alignment come back after each run.
float TextWidth(const char* text) {
  const int32_t font = Text_GetFont();
  Text_SetFont(-1);
  const float width = float(Text_Width(text, -1));
  Text_SetFont(font);
  return width;
}

// Draws at (x, y) in colour 0xAARRGGBB; the pen's advance.
float DrawText(float x, float y, uint32_t argb, const char* text) {
  const int32_t font = Text_GetFont(), hAlign = Text_GetHAlign(), vAlign = Text_GetVAlign();
  Text_SetFont(-1);
  Text_SetHAlign(0);
  Text_SetVAlign(0);
  // 0xAARRGGBB to the engine's 0xBBGGRR and an alpha.
  const uint32_t colour = SwapRedBlue(argb) & 0xFFFFFFu;
  const float alpha = float(argb >> 24) / 255.0f;
  Text_DrawColour(x, y, text, -1, -1, colour, colour, colour, colour, alpha);
  const float width = float(Text_Width(text, -1));
  Text_SetFont(font);
  Text_SetHAlign(hAlign);
  Text_SetVAlign(vAlign);
  return width;
}

// A text run from the integer part of x: a tab moves the pen to the next
// multiple of 64 pixels; the result is the pen's advance.
float DrawRun(float x, float y, uint32_t colour, const char* text) {
  const float start = float(int32_t(x));
  float pen = start;
  std::string piece;
  for (const char* c = text;; ++c) {
    if (*c == '\t' || *c == 0) {
      if (!piece.empty()) pen += DrawText(pen, y, colour, piece.c_str());
      piece.clear();
      if (*c == 0) break;
      pen = float((int32_t(pen) + 63) / 64 * 64);
    } else {
      piece += *c;
    }
  }
  return pen - start;
}

void Format(char (&out)[2048], const char* format, va_list args) { std::vsnprintf(out, sizeof out, format, args); }

// ---------------------------------------------------------------------------
// Input: a press on the menu's texts, or the next step of a tap sequence.

bool Within(int32_t cellX, int32_t cellY, const TapStep& step) {
  return std::abs(cellX - step.x) <= step.tolerance && std::abs(cellY - step.y) <= step.tolerance;
}

// Device 0's mouse in window pixels, when its left button went down this frame.
void HandleInput() {
  if (!IO_MouseButtonPressed(1, 0)) return;
  const int32_t mouseX = Window_State().mouseX, mouseY = Window_State().mouseY;
  int32_t areaW = 0, areaH = 0, drawW = 0, drawH = 0;
  AreaSize(&areaW, &areaH);
  DrawSize(&drawW, &drawH);
  if (drawW <= 0 || drawH <= 0) return;
  const double mx = double(areaW) * mouseX / drawW, my = double(areaH) * mouseY / drawH;
  const int32_t G = BaseWidth(), H = BaseHeight();
  uint32_t& flags = DebugOverlay_Flags();
  if ((flags & DEBUG_OVERLAY_MENU) && mx > G - 80 && mx < G - 16 && my >= 81 && my <= 95) {
    flags &= ~(DEBUG_OVERLAY_MENU | DEBUG_OVERLAY_MENU_CLICKS);
    return;
  }
  if (flags & DEBUG_OVERLAY_MENU_CLICKS) {
    if (mx >= 11 && mx <= 73 && my >= 11 && my <= 25) flags ^= DEBUG_OVERLAY_FPS_BARS;
    else if (mx > 10 && mx < 74 && my > 30 && my < 46) flags ^= DEBUG_OVERLAY_AUDIO;
    return;
  }
  const bool menu = (flags & DEBUG_OVERLAY_MENU) != 0;
  const TapStep* steps = menu ? kAcceptClicks : kOpenMenu;
  const int32_t length = menu ? 8 : 7;
  if (G <= 0 || H <= 0) return;
  const int32_t cellX = int32_t(mx / G * 10), cellY = int32_t(my / H * 10);
  if (cellX < 0 || cellX > 9 || cellY < 0 || cellY > 9) return;
  if (!Within(cellX, cellY, steps[g_stats.taps])) {
    g_stats.taps = 0;
    return;
  }
  if (++g_stats.taps < length) return;
  g_stats.taps = 0;
  flags |= menu ? DEBUG_OVERLAY_MENU_CLICKS : DEBUG_OVERLAY_MENU;
}

// ---------------------------------------------------------------------------
// Drawing

void DrawBars() {
  const double G = BaseWidth();
  for (int32_t i = 0; i < g_frame.count; ++i) {
    const TimingMarker& m = g_frame.markers[i];
    const float x1 = float(double(m.start - g_frame.start) / kBarScale * G);
    const float x2 = float(double(m.end - g_frame.start) / kBarScale * G);
    Rectangle(x1, 10, x2, 20, 0.5f, SwapRedBlue(m.colour));
  }
  const int32_t quarter = BaseWidth() / 4;
  for (int32_t i = 0; i <= 4; ++i) {
    if (g_draw.verticalLine != nullptr) g_draw.verticalLine(float(i * quarter), 8, 20, 0.4f, kWhite);
  }
}

void DrawMenu() {
  const int32_t G = BaseWidth();
  const uint32_t flags = DebugOverlay_Flags();
  Debug_DrawRectangle(0, 0, float(G), 100, 0xC0000000u);
  Debug_DrawTextCentred(40, float(G), kWhite, "Zarn Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908", ' ');
  const GameSettings& game = Game_Settings();
  if (game.loaded) {
    Debug_DrawTextCentred(54, float(G), kWhite, "Game : %s v%d.%d", game.gameName.c_str(), game.versionMajor,
                          game.versionMinor);
  }
  Debug_DrawText(float(G - 80), 80, kWhite, "CLOSE");
  if (flags & DEBUG_OVERLAY_MENU_CLICKS) {
    Debug_DrawText(10, 10, kWhite, "FPS : %s", (flags & DEBUG_OVERLAY_FPS_BARS) ? "ON" : "OFF");
    Debug_DrawText(10, 30, kWhite, "AUDIO : %s", (flags & DEBUG_OVERLAY_AUDIO) ? "ON" : "OFF");
  }
}

// Texture changes of this frame: the counter runs for the whole run.
int32_t TextureChanges() {
  static int32_t last = 0;
  const int32_t now = GR_Texture_SwapCount(), changes = now - last;
  last = now;
  return changes;
}

// 1 the mixer, 2 the chosen sync group.
void DrawAudio(int32_t view) {
  AudioDebugDrawer drawer;
  drawer.text = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    Debug_DrawTextShadowed(x, y, outline, colour, "%s", text);
  };
  drawer.rectangle = Debug_DrawRectangle;
  drawer.textWidth = TextWidth;
  if (view == 2) Audio_DrawSyncDebug(drawer);
  else Audio_DrawDebug(drawer);
}

// ---------------------------------------------------------------------------
// The graphics layer's drawing

GR_WindowPixels g_saved;

void GraphicsBegin(int32_t w, int32_t h) { GR_WindowPixels_Begin(&g_saved, w, h); }
void GraphicsEnd() { GR_WindowPixels_End(g_saved); }

// Two triangles, untextured.
void GraphicsRectangle(float x1, float y1, float x2, float y2, float z, uint32_t colour) {
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 6));
  if (v == nullptr) return;
  const GR_VertexColour corners[6] = {{x1, y1, z, colour}, {x2, y1, z, colour}, {x2, y2, z, colour},
                                      {x2, y2, z, colour}, {x1, y2, z, colour}, {x1, y1, z, colour}};
  for (int i = 0; i < 6; ++i) v[i] = corners[i];
}

void GraphicsVerticalLine(float x, float y1, float y2, float z, uint32_t colour) {
  auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_LINELIST, 0, GR_VERTEX_COLOUR, 2));
  if (v == nullptr) return;
  v[0] = {x, y1, z, colour};
  v[1] = {x, y2, z, colour};
}

}  // namespace

// ---------------------------------------------------------------------------
// Timing markers

void DebugTiming_BeginFrame() {
  g_frame.depth = 0;
  g_frame.start = Timing_Time();
  g_frame.count = 0;
  g_frame.started = true;
  DebugTiming_Begin(0xFF000080u, "Total");
}

void DebugTiming_Begin(uint32_t colour, const char* name) {
  if (!g_frame.started) DebugTiming_BeginFrame();
  // Deeper than the open-marker stack: recorded nowhere, so that every
  // End still closes its own Begin.
  if (g_frame.count >= kTimingMarkers || g_frame.depth >= kTimingDepth) return;
  TimingMarker& m = g_frame.markers[g_frame.count++];
  m.start = Timing_Time();
  m.end = m.start;
  m.colour = colour;
  m.name = name;
  g_frame.open[g_frame.depth++] = &m;
}

void DebugTiming_End() {
  if (g_frame.depth <= 0) return;
  g_frame.open[--g_frame.depth]->end = Timing_Time();
}

int32_t DebugTiming_Count() { return g_frame.count; }
const TimingMarker* DebugTiming_Markers() { return g_frame.markers; }

// ---------------------------------------------------------------------------
// The overlay

DebugOverlayDraw& DebugOverlay_Draw() { return g_draw; }
DebugOverlayDraw DebugOverlay_GraphicsDraw() {
  return {GraphicsBegin, GraphicsEnd, GraphicsRectangle, GraphicsVerticalLine};
}

float Debug_DrawText(float x, float y, uint32_t colour, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  Format(text, format, args);
  va_end(args);
  return DrawRun(x, y, colour, text);
}

float Debug_DrawTextShadowed(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  if (format == nullptr) return 0;
  char text[2048];
  va_list args;
  va_start(args, format);
  Format(text, format, args);
  va_end(args);
  DrawRun(x - 1, y - 1, outline, text);
  DrawRun(x + 1, y - 1, outline, text);
  DrawRun(x - 1, y + 1, outline, text);
  DrawRun(x + 1, y + 1, outline, text);
  DrawRun(x, y, colour, text);
  return TextWidth(text) + 2;
}

float Debug_DrawTextCentred(float y, float width, uint32_t colour, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  Format(text, format, args);
  va_end(args);
  return DrawRun(float(int32_t((width + 1 - TextWidth(text)) / 2)), y, colour, text);
}

void Debug_DrawRectangle(float x, float y, float w, float h, uint32_t colour) {
  Rectangle(x, y, x + w, y + h, 0, colour);
}

void DebugOverlay_EndFrame() {
  if (!g_frame.started) DebugTiming_BeginFrame();
  DebugTiming_End();  // "Total" when the frame's markers are balanced
  g_frame.depth = 0;
  const uint64_t frameTime = g_frame.markers[0].end - g_frame.markers[0].start;
  const int64_t present = GR_PresentTime();
  const uint64_t whole = frameTime + uint64_t(present > 0 ? present : 0);
  g_stats.fps = whole > 0 ? int32_t(1000000 / whole) : 0;
  g_stats.fpsReal = frameTime > 0 ? float(1000000.0 / double(frameTime)) : 0;
  if (g_stats.frames > 100) {
    if (g_stats.fps < g_stats.minimum) g_stats.minimum = g_stats.fps;
    if (g_stats.fps > g_stats.maximum) g_stats.maximum = g_stats.fps;
    g_stats.average = (g_stats.average + g_stats.fps) / 2;
  }
  ++g_stats.frames;

  HandleInput();
  const uint32_t flags = DebugOverlay_Flags();
  if (flags & (DEBUG_OVERLAY_FPS_BARS | DEBUG_OVERLAY_MENU | DEBUG_OVERLAY_AUDIO | DEBUG_OVERLAY_AUDIO2)) {
    int32_t w = 0, h = 0;
    DrawSize(&w, &h);
    if (g_draw.begin != nullptr) g_draw.begin(w, h);
    if (flags & DEBUG_OVERLAY_FPS_BARS) {
      DrawBars();
      const int32_t textures = TextureChanges();
      // No vertex batches are counted: the third figure is always 0.
      Debug_DrawTextShadowed(0, 0, 0xFF000000u, kWhite, "%dfps\t\t(%d)(%d)", g_stats.fps, textures, 0);
    }
    if (flags & DEBUG_OVERLAY_MENU) DrawMenu();
    if (flags & DEBUG_OVERLAY_AUDIO) DrawAudio(1);
    if (flags & DEBUG_OVERLAY_AUDIO2) DrawAudio(2);
    if (g_draw.end != nullptr) g_draw.end();
  }
  g_frame.started = false;
}

float DebugOverlay_FpsReal() { return g_stats.fpsReal; }
int32_t DebugOverlay_Fps() { return g_stats.fps; }

void DebugOverlay_PrintFpsStats() {
  const int32_t minimum = g_stats.minimum == INT_MAX ? g_stats.average : g_stats.minimum;
  const int32_t maximum = g_stats.maximum == INT_MIN ? g_stats.average : g_stats.maximum;
  DebugConsole()->Output("---------------------------------------------------------------\n");
  DebugConsole()->Output("minFPS, maxFPS, avgFPS\n");
  DebugConsole()->Output("%d, %d, %d\n", minimum, maximum, g_stats.average);
  DebugConsole()->Output("---------------------------------------------------------------\n");
}

void DebugOverlay_Reset() {
  g_frame = MarkerFrame{};
  g_stats = Statistics{};
}
