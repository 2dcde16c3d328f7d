// What the store, fusion, hybrid boost and collection windows share: their
// strict pointer boxes and the drag that puts a fixed point of the window
// under the pointer, kept inside view 0.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// left < mx < left + width and top < my < top + height.
bool InBox(const Value& mx, const Value& my, const Value& left, const Value& top, double width, double height);

// x = clamp(pointer x - grabX, 3, view width - right), y = clamp(pointer y -
// grabY, 20, view height - bottom), through the window's `newx` and `newy`.
void DragToPointer(Me me, double grabX, double right, double grabY, double bottom);

}  // namespace game
