// A hotbar slot: one of the ten cells of the hotbar, holding one entry (an
// ability, or another item) or "open". It pulses while its ability is the
// player's active one, greys its icon while the ability cools down, and lets
// the player drag entries between slots (a move into an open slot, else a
// swap) and clear one with Shift and a right click. It sends nothing: the
// hotbar reaches the server with the player's next save.
#include "abilities/abilities.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(pulsing, abalpha, pdir, gui, name, sprite, count, level, type, slot, abilitytype, ability, hb_moving,
          hbm_name, hbm_sprite, hbm_count, hbm_level, hbm_type, hbm_slot, hotbar, connected, gui_display);

namespace {

// The entry's five fields, in the order they are copied.
const Var* const kEntry[] = {&name, &sprite, &count, &level, &type};
const Var* const kDragged[] = {&hbm_name, &hbm_sprite, &hbm_count, &hbm_level, &hbm_type};

void EmptyEntry(Of s) { SetEach(s, {{name, "open"}, {sprite, ""}, {count, 0}, {level, 0}, {type, ""}}); }

void Pulse(Me me) {
  const auto player = of(obj_player);
  me[pulsing] = player[abilitytype] == get_word(me[sprite], 3, kUnderscore) && whole(player[ability]) > 0 ? 1 : 0;
  if (!me[pulsing]) return;
  if (me[pdir] == 0) {
    me[abalpha] -= 0.09;
  } else {
    me[abalpha] += 0.24;
  }
  if (me[abalpha] >= 1) {
    me[pdir] = 0;
  } else if (me[abalpha] <= 0.025) {
    me[pdir] = 1;
  }
}

void PickUp(Me me) {
  global[hb_moving] = 1;
  for (int i = 0; i < 5; ++i) global[*kDragged[i]] = me[*kEntry[i]];
  global[hbm_slot] = me[id];
}

// The dragged entry lands here: into an open slot it moves (the slot it
// came from is emptied), onto a filled one the two swap.
void Drop(Me me) {
  const Value source = ds_map_find_value(of(obj_hotbar)[hotbar], global[hbm_slot]);
  const bool from_a_slot = is_instance(source);
  if (me[name] == "open") {
    for (int i = 0; i < 5; ++i) me[*kEntry[i]] = global[*kDragged[i]];
    if (from_a_slot) EmptyEntry(of(source));
  } else {
    if (from_a_slot) {
      for (int i = 0; i < 5; ++i) of(source)[*kEntry[i]] = me[*kEntry[i]];
    }
    for (int i = 0; i < 5; ++i) me[*kEntry[i]] = global[*kDragged[i]];
  }
  global[hb_moving] = 0;
}

}  // namespace

GAME_EVENT(obj_hslot, Create, 0) { SetEach(me, {{pulsing, 0}, {abalpha, 1}, {pdir, 0}, {mask_index, spr_hslot}}); }

GAME_EVENT(obj_hslot, Step, 0) {
  if (!me[visible]) return;
  me[gui] = GuiSkinSuffix();
  Pulse(me);
  if (!PointerOnSlot(me)) return;
  if (mouse_check_button_pressed(mb_left) && !global[hb_moving]) PickUp(me);
  if (mouse_check_button_released(mb_left) && whole(global[hb_moving]) > 0) Drop(me);
  if (keyboard_check(vk_shift) && mouse_check_button_pressed(mb_right) && me[name] != "open") EmptyEntry(of(me[id]));
}

GAME_EVENT(obj_hslot, Draw, 64) {
  if (!all_whole({global[connected], global[gui_display]})) return;
  DrawSpriteIfAny(SkinnedSprite("spr_hslot", me[gui]), 0, me[x], me[y]);
  if (me[name] != "open") {
    if (get_word(me[sprite], 2, kUnderscore) == "ability") {
      const Value ability_word = get_word(me[sprite], 3, kUnderscore);
      const Value tier = string(get_word(me[sprite], 4, kUnderscore));
      const Value coloured = asset_get_index(join("", {"spr_ability_", ability_word, "_", tier}));
      if (me[pulsing]) {
        // The active ability shows its colours even while it cools down.
        DrawSpriteFaded(coloured, me[x] + 20, me[y] + 20, me[abalpha]);
      } else if (ability_cooldown(ability_word) > 0) {
        DrawSpriteIfAny(asset_get_index(join("", {"spr_ability_", ability_word, "_0"})), 0, me[x] + 20, me[y] + 20);
      } else {
        DrawSpriteIfAny(coloured, 0, me[x] + 20, me[y] + 20);
      }
    } else {
      DrawSpriteIfAny(asset_get_index(string(me[sprite])), 0, me[x] + 20, me[y] + 20);
    }
  }
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  const Value number = string(me[slot]);
  draw_text(me[x] + 33, me[y] + 25, string_char_at(number, string_length(number)));
}

}  // namespace game
