// The cosmetic slot: one cell of the inventory window's cosmetics tab.
// A right click puts the cosmetic on or takes it off (mounts, sit poses,
// skins, weapon effects, finishers); Shift and a right click sells it in a
// shop unless it is worn; a left press and release moves or swaps items.
// Its GUI draw shows the cosmetic (faded in a shop when it cannot be sold)
// and, under the pointer, its tool tip: the name, the description and, for
// a weapon or hat skin, what it dresses.
#include "cosmetics/cosmetics.h"
#include "inventory/equip_requests.h"
#include "inventory/item_slots.h"
#include "inventory/item_tooltip.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(focus, delay, init, numtosell, tab, gui, moving, name, sprite, count, itype, shopping, attacking, mounted,
          sold, mount, mount_timer, equipped_sit, equipped_weaponskin, equipped_guiskin, equipped_hatskin,
          equipped_hitskin, equipped_trailskin, equipped_airskin, equipped_balloonskin, equipped_platformskin,
          equipped_weaponeffect, equipped_finisher, traits, idesc, wlist, dx, dy, t, trtxt);

GAME_EVENT(obj_islot3, Create, 0) {
  StartTabCell(me);
  me[numtosell][0] = "";
}

namespace {

// Each kind of cosmetic: the player's variable that holds the worn one,
// what it holds when none is worn, and whether the server hears of it.
struct Wearing {
  const char* type;
  const Var& worn;
  const char* none;
  bool told;
};
const Wearing kWearing[] = {
    {"Sit", equipped_sit, "spr_character_sit", true},
    {"Mount", mount, "no_skin", true},
    {"Weapon Skin", equipped_weaponskin, "no_skin", true},
    {"GUI Skin", equipped_guiskin, "no_skin", false},
    {"Hat Skin", equipped_hatskin, "no_skin", true},
    {"Hit Skin", equipped_hitskin, "no_skin", true},
    {"Trail Skin", equipped_trailskin, "no_skin", true},
    {"Balloon Skin", equipped_balloonskin, "no_skin", true},
    {"Platform Skin", equipped_platformskin, "no_skin", true},
    {"Weapon Effect", equipped_weaponeffect, "no_skin", true},
    {"Finisher", equipped_finisher, "no_skin", true},
};

// The frame marks a worn cosmetic.
bool Worn(const Value& key) {
  const auto player = of(obj_player);
  if (key == player[equipped_guiskin] || key == player[equipped_finisher]) return true;
  return cosmetic_equipped(key) == 1;
}

void PutOnOrTakeOff(Me me) {
  me[itype] = get_item_info(me[sprite], "type");
  const auto player = of(obj_player);
  for (const Wearing& kind : kWearing) {
    if (me[itype] != kind.type) continue;
    const bool putOn = player[kind.worn] != me[sprite];
    player[kind.worn] = putOn ? me[sprite] : Value(kind.none);
    if (kind.told) player_equip(me[sprite], putOn ? 1 : 0);
    if (&kind.worn == &mount) player[mount_timer] = 150;
    return;
  }
}

}  // namespace

GAME_EVENT(obj_islot3, Step, 0) {
  StepTabCell(me, 3);
  me[sprite_index] = SkinnedSprite(me[name] != "open" && Worn(me[sprite]) ? "spr_eslot" : "spr_slot", me[gui]);
  if (!me[visible] || of(obj_player)[attacking] || !PointerOnSlot(me)) return;
  const bool rightPress = mouse_check_button_pressed(mb_right).Bool();
  const auto player = of(obj_player);
  if (rightPress && WholeAbove0(player[shopping]) && real(get_item_info(me[sprite], "sells")) > 0 && !me[sold] &&
      !cosmetic_equipped(me[sprite])) {
    if (me[count] > 1) {
      AskStackSale(me);
    } else {
      SellSlot(me);
    }
  }
  if (rightPress && !player[shopping] && me[delay] == 0) {
    if (global[moving]) ClearItemDrag();
    if (me[name] != "open" && !player[mounted]) PutOnOrTakeOff(me);
    me[delay] = 30;
  }
  TabCellDrag(me);
}

GAME_EVENT(obj_islot3, Other, 63) { AnswerStackSale(me); }

namespace {

// In a shop a cosmetic that can be sold sits a pixel up and left; one that
// cannot, or is worn, is faded.
void DrawCosmetic(Me me) {
  if (of(obj_player)[shopping]) {
    if (real(get_item_info(me[sprite], "sells")) > 0 && !cosmetic_equipped(me[sprite]).Bool()) {
      DrawItem(me, 19);
    } else {
      DrawSpriteFaded(asset_get_index(string(me[sprite])), me[x] + 20, me[y] + 20, 0.4);
    }
  } else {
    DrawItem(me);
  }
  draw_set_colour(0);
}

// A weapon skin lists the weapons it dresses, a hat skin the hats.
bool ListsWhatItDresses(Me me) {
  return get_word(me[sprite], 2, kUnderscore) == "weaponskin" || get_word(me[sprite], 2, kUnderscore) == "hatskin";
}
Value WhatItDresses(Me me) {
  if (get_word(me[sprite], 2, kUnderscore) == "weaponskin") return get_weaponskin_includes(me[sprite]);
  if (get_word(me[sprite], 2, kUnderscore) == "hatskin") return get_hatskin_includes(me[sprite]);
  return "";
}

void DrawCosmeticToolTip(Me me) {
  if (!me[init]) {
    me[traits] = get_item_info(me[sprite], "traits");
    me[idesc] = ItemDescription(me[sprite]);
    me[init] = 1;
  }
  AnchorToolTip(me);
  me[wlist] = WhatItDresses(me);
  const Value height = DescriptionHeight(me);
  DrawToolTipTop(me, 70 + height + array_length_1d(me[wlist]) * (string_height("Includes") + 3));
  if (ListsWhatItDresses(me)) {
    draw_text(me[dx] - 75, me[dy] + 51 + height, "Includes");  // in the description's colour
    for (me[t] = 0; me[t] < array_length_1d(me[wlist]); me[t] += 1) {
      me[trtxt] = me[wlist][me[t].Int()];
      draw_set_colour(0);
      draw_text_outline_bold(me[dx] - 75, me[dy] + 66 + height + me[t] * (3 + string_height(me[trtxt])), me[trtxt],
                             c_white);
    }
  }
  draw_set_font(font_smallfont_8);
}

}  // namespace

GAME_EVENT(obj_islot3, Draw, 64) {
  DrawSlotFrame(me);
  const bool focused = WholeAbove0(me[focus]);
  if (me[name] != "open" && focused) DrawCosmetic(me);
  if (!(PointerOnSlot(me) && focused)) {
    me[depth] = -9998;
    return;
  }
  me[depth] = -10001;
  DrawHoverOutline(me);
  if (me[name] != "open") DrawCosmeticToolTip(me);
}

}  // namespace game
