// The mouse in room coordinates through the letterbox, the application
// surface, the scale the ports were drawn at and the room's views.
#include "input/view_mouse.h"

#include <cmath>

#include "graphics/display.h"
#include "graphics/texture.h"
#include "platform/window.h"
#include "scene/scene.h"
#include "world/room.h"

namespace {

constexpr int32_t kViewSlots = 8;

bool Eligible(const CRoom& room, int32_t slot) {
  const RoomView& view = room.views[slot];
  return room.viewsEnabled && view.visible && view.surface == -1;
}

// The point (px, py), in port units, through one view; false for a port
// without area.
bool ThroughView(const RoomView& view, int32_t px, int32_t py, int32_t* rx, int32_t* ry) {
  if (view.wport == 0 || view.hport == 0) return false;
  const float ex = float(px - view.xport) * view.wview / float(view.wport);
  const float ey = float(py - view.yport) * view.hview / float(view.hport);
  if (std::fabs(view.angle) < 0.0001f) {
    *rx = int32_t(std::lround(view.xview + ex));
    *ry = int32_t(std::lround(view.yview + ey));
    return true;
  }
  const float a = -view.angle * 3.1415927f / 180.0f;
  const float hw = view.wview / 2, hh = view.hview / 2;
  *rx = int32_t(std::lround(std::cos(a) * (ex - hw) + (view.xview + hw) + std::sin(a) * (ey - hh)));
  *ry = int32_t(std::lround((view.yview + hh) - std::sin(a) * (ex - hw) + std::cos(a) * (ey - hh)));
  return true;
}

bool Inside(const RoomView& view, int32_t x, int32_t y) {
  return x >= view.xview && x < view.xview + view.wview && y >= view.yview && y < view.yview + view.hview;
}

// The view whose port holds the point (in port units): the highest eligible
// view that maps it inside itself, else the lowest eligible one (-1 none).
// `inside` tells which of the two it is.
int32_t ViewHolding(const CRoom* room, int32_t px, int32_t py, bool* inside) {
  *inside = false;
  int32_t lowest = -1;
  if (room == nullptr) return -1;
  for (int32_t slot = kViewSlots - 1; slot >= 0; --slot) {
    if (!Eligible(*room, slot)) continue;
    lowest = slot;
    int32_t x = 0, y = 0;
    if (ThroughView(room->views[slot], px, py, &x, &y) && Inside(room->views[slot], x, y)) {
      *inside = true;
      return slot;
    }
  }
  return lowest;
}

}  // namespace

void IO_WindowToPorts(int32_t wx, int32_t wy, int32_t* px, int32_t* py) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  const GR_AppSurfaceState& app = GR_AppSurface();
  // Without the surface the window itself is the drawing area.
  const GR_DisplayFacts& display = GR_Display();
  const int32_t surfaceWidth = app.enabled ? app.width : display.width;
  const int32_t surfaceHeight = app.enabled ? app.height : display.height;
  const int32_t areaWidth = display.width - 2 * left, areaHeight = display.height - 2 * top;
  float sx = 1, sy = 1;
  Scene_PortScale(&sx, &sy);
  *px = areaWidth > 0 ? int32_t(float(surfaceWidth) / float(areaWidth) / sx * float(wx - left)) : 0;
  *py = areaHeight > 0 ? int32_t(float(surfaceHeight) / float(areaHeight) / sy * float(wy - top)) : 0;
}

void IO_WindowToRoom(int32_t wx, int32_t wy, int32_t* rx, int32_t* ry) {
  int32_t px = 0, py = 0;
  IO_WindowToPorts(wx, wy, &px, &py);
  const CRoom* room = Room_Current();
  bool inside = false;
  const int32_t view = ViewHolding(room, px, py, &inside);
  if (view >= 0) {
    *rx = wx;
    *ry = wy;
    ThroughView(room->views[view], px, py, rx, ry);
    return;
  }
  // No view: the drawing area stands for the whole room.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  const GR_DisplayFacts& display = GR_Display();
  const int32_t areaWidth = display.width - 2 * left, areaHeight = display.height - 2 * top;
  const double fx = room != nullptr && areaWidth > 0 ? double(room->width) / areaWidth : 1.0;
  const double fy = room != nullptr && areaHeight > 0 ? double(room->height) / areaHeight : 1.0;
  *rx = int32_t((wx - left) * fx);
  *ry = int32_t((wy - top) * fy);
}

int32_t IO_ViewAtPoint(int32_t wx, int32_t wy) {
  int32_t px = 0, py = 0;
  IO_WindowToPorts(wx, wy, &px, &py);
  bool inside = false;
  const int32_t view = ViewHolding(Room_Current(), px, py, &inside);
  return inside ? view : -1;
}

void IO_WindowToRoomInView(int32_t view, int32_t wx, int32_t wy, int32_t* rx, int32_t* ry) {
  const CRoom* room = Room_Current();
  if (room == nullptr || view < 0 || view >= kViewSlots) return;
  int32_t px = 0, py = 0;
  IO_WindowToPorts(wx, wy, &px, &py);
  ThroughView(room->views[view], px, py, rx, ry);
}

int32_t IO_MouseRoomX() {
  int32_t x = 0, y = 0;
  IO_WindowToRoom(Window_State().mouseX, Window_State().mouseY, &x, &y);
  return x;
}

int32_t IO_MouseRoomY() {
  int32_t x = 0, y = 0;
  IO_WindowToRoom(Window_State().mouseX, Window_State().mouseY, &x, &y);
  return y;
}
