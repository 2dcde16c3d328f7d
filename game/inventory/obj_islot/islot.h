// The equipment slot (obj_islot): one cell of the inventory window's
// equipment tab. Its step places it, chooses its frame and answers the
// pointer (sale, drag and drop, lock, and the right-click action); its GUI
// draw draws the cell and, under the pointer, the item's tool tip.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The right-click action of a slot under the pointer (actions.cpp): runs
// every step and acts only on a right press outside sell mode.
void RightClickAction(Me me);

// The tool tip of a filled slot under the pointer (tooltip.cpp), after the
// cell is drawn.
void DrawSlotHover(Me me);

}  // namespace game
