// The mouse in room coordinates: the window point through the letterbox into
// the application surface, then through the room's views (classic views:
// position, size, port and rotation).
#pragma once

#include <cstdint>

// A window point in the units of the room's view ports: through the
// letterbox into the application surface, then back through the scale the
// ports were drawn at (it may lie outside every port).
void IO_WindowToPorts(int32_t wx, int32_t wy, int32_t* px, int32_t* py);

// Room coordinates of window point (wx, wy). Without a current room, the
// point through the letterbox alone; a room without a visible view scales it
// to the room's size; with views the highest view holding the point maps it,
// else the lowest visible view does.
void IO_WindowToRoom(int32_t wx, int32_t wy, int32_t* rx, int32_t* ry);

// Room coordinates of window point (wx, wy) through view `view` of the
// current room, whether or not it is visible; (rx, ry) are left alone for a
// view outside 0..7, without a room, or a port without area.
void IO_WindowToRoomInView(int32_t view, int32_t wx, int32_t wy, int32_t* rx, int32_t* ry);

// The visible view whose port holds window point (wx, wy), the highest
// first; -1 when none does (or the room has no views).
int32_t IO_ViewAtPoint(int32_t wx, int32_t wy);

// The pointer of the main window in room coordinates (mouse_x, mouse_y).
int32_t IO_MouseRoomX();
int32_t IO_MouseRoomY();
