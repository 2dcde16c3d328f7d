// The hotbar: the strip of ten ability slots at the top of the window, one
// instance for the whole run, made by the network client. Its creation makes
// the slots (obj_hslot), numbered 1 to 10 and kept in `iarray` and in an
// identity map; its GUI draw draws the strip, over which the slots draw
// themselves.
#include "abilities/abilities.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(px, py, hotbar, hcnt, iarray, h, hx, hy, hslot, slot, name, sprite, count, type, level, abl, gui, connected,
          gui_display);

GAME_EVENT(obj_hotbar, Create, 0) {
  me[px] = 258;
  me[py] = 6;
  me[hotbar] = ds_map_create();
  me[hcnt] = 1;
  me[iarray][0] = "";
  for (me[h] = 0; me[h] < 10; me[h] += 1) {
    me[hx] = me[px] + me[h] * 40;
    me[hy] = me[py];
    me[hslot] = instance_create(me[hx], me[hy], obj_hslot);
    ds_map_add(me[hotbar], me[hslot], me[hslot]);
    const auto s = of(me[hslot].get());
    s[slot] = me[hcnt];
    s[name] = "open";
    s[sprite] = "";
    s[count] = 0;
    s[type] = "";
    s[level] = 0;
    me[iarray][me[hcnt].Int()] = me[hslot];
    me[hcnt] += 1;
  }
  if (string_length(global[abl]) > 0) save_abilities(global[abl]);
}

GAME_EVENT(obj_hotbar, Step, 0) { me[gui] = GuiSkinSuffix(); }

GAME_EVENT(obj_hotbar, Draw, 64) {
  if (!all_whole({global[connected], global[gui_display]})) return;
  // A skin without a strip of its own draws none.
  DrawSpriteIfAny(SkinnedSprite("spr_hotkey_full", me[gui]), 0, me[x], me[y]);
}

}  // namespace game
