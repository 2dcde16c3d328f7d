// The equipment slot under the pointer: raised above its neighbours,
// outlined (red while an item is dragged, yellow over an item), and for an
// item the tool tip.
#include "inventory/item_slots.h"
#include "inventory/item_tooltip.h"
#include "inventory/obj_islot/islot.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(focus, gui, name);

void DrawSlotHover(Me me) {
  if (!(PointerOnSlot(me) && WholeAbove0(me[focus]))) {
    me[depth] = global[gui] == "inventory" ? -10000 : -9998;
    return;
  }
  me[depth] = -10001;
  DrawHoverOutline(me);
  if (me[name] != "open") DrawItemToolTip(me, false);
}

}  // namespace game
