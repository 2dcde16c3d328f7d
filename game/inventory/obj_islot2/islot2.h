// The consumable slot (obj_islot2): one cell of the inventory window's
// consumables tab. Its step answers the pointer like the equipment slot
// (sale, drag and drop) and uses the item on a right click; its GUI draw
// draws the cell, the count and the item's tool tip.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The right click's use of the slot's item, or, with storage open, the
// store (use.cpp).
void UseOrStore(Me me);

}  // namespace game
