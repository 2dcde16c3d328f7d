// The potion dial: the stock and cooldown of the player's two potions and
// four vials. A short tap of Tab drinks the active one (USE_POTION); holding
// Tab opens a dial of six sectors in the middle of the window, where a click
// on a sector makes that potion the active one. The combo bar shows the
// active potion from these counts.
#include "inventory/item_requests.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(slot, slota, slotc, active_slot, iinfo, init, show_dial, show_dial_timer, show_dial_init, dial_alpha, typing,
          active, pvp, potions_cooldown, highlight, set_active);
GAME_VAR_AS(pox, "_pox");
GAME_VAR_AS(poy, "_poy");
GAME_VAR_AS(wx, "_wx");
GAME_VAR_AS(wy, "_wy");
GAME_VAR_AS(pointer_distance, "_pd");
GAME_VAR_AS(angle, "_angle");
GAME_VAR_AS(quad, "_quad");
GAME_VAR_AS(hover, "_hover");
GAME_VAR_AS(select_, "_select");
GAME_VAR_AS(potion_selected, "_selected");

namespace {

constexpr int kPotionSlots = 6;

// Each slot's item, the field of the potion state text holding its stock,
// and its icon's place relative to the dial's centre. Slot k is the sector
// from 60 k to 60 (k + 1) degrees.
struct DialSlot {
  const char* item;
  int field;
  double dx, dy;
};
constexpr DialSlot kDial[kPotionSlots] = {{"spr_vial_strength_1", 4, 173, -101}, {"spr_potion_health_1", 2, 0, -200},
                                          {"spr_vial_speed_1", 7, -173, -101},   {"spr_vial_launch_1", 6, -173, 99},
                                          {"spr_potion_stamina_1", 3, 0, 199},   {"spr_vial_impatience_1", 5, 173, 99}};

// Tab held longer than this opens the dial; a shorter tap drinks.
constexpr double kTapSteps = 15;

void CloseDial(Me me) { SetEach(me, {{show_dial, 0}, {show_dial_timer, 0}, {show_dial_init, 0}, {dial_alpha, 0}}); }

void PointAtNothing(Me me) {
  SetEach(me, {{hover, 0}, {select_, 0}, {angle, -1}, {quad, -1}});
  me[potion_selected][0] = -1;
  me[potion_selected][1] = -1;
}

// The potion state text: the active slot, then the stock of each slot.
void ApplyPotionState(Me me) {
  const Value state = me[iinfo];
  me[active_slot] = real(get_word(state, 1, kColon));
  for (int k = 0; k < kPotionSlots; ++k) me[slota][k] = real(get_word(state, kDial[k].field, kColon));
  me[init] = 0;
  me[iinfo] = 0;
}

// With the dial open and faded in: the sector under the pointer, chosen by
// a click.
void FollowPointer(Me me) {
  me[wx] = window_mouse_get_x();
  me[wy] = window_mouse_get_y();
  me[pointer_distance] = point_distance(me[pox], me[poy], me[wx], me[wy]);
  if (!(me[pointer_distance] > 70 && me[pointer_distance] < 300)) {
    PointAtNothing(me);
    return;
  }
  me[angle] = point_direction(me[pox], me[poy], me[wx], me[wy]);
  me[quad] = floor(me[angle] / 60);
  // An angle of 360 less a rounding step lies in the last sector.
  if (me[quad] >= kPotionSlots) me[quad] = kPotionSlots - 1;
  me[hover] = me[quad];
  me[select_] = 1;
  const int32_t k = me[quad].Int();
  const Value item = me[slot].at(k);
  me[potion_selected][0] = join("", {get_item_info(item, "name"), " x"}) + string(me[slota].at(k));
  me[potion_selected][1] = get_item_info(item, "info");
  if (mouse_check_button_pressed(1)) {
    me[active_slot] = real(me[quad]);
    CloseDial(me);
    me[set_active] = 1;
  }
}

void HoldTab(Me me) {
  me[show_dial_timer] += 1;
  if (me[show_dial_timer] > kTapSteps) {
    me[show_dial] = 1;
    me[show_dial_init] = 1;
  }
  if (me[show_dial] && me[dial_alpha] >= 0.9) FollowPointer(me);
}

// Tab up: a tap drinks the active potion when it may; anything else only
// closes the dial.
void ReleaseTab(Me me) {
  const Value a = me[active_slot];
  const int32_t k = a.Int();
  const bool inRange = a.IsNumber() && k >= 0 && k < kPotionSlots;
  const bool tap = !me[set_active] && me[show_dial_timer] < kTapSteps;
  if (tap && inRange && me[slotc].at(k) < 1 && me[slota].at(k) > 0 && !of(obj_player)[pvp]) {
    use_potion(a);
    me[slota][k] -= 1;
    me[slotc][k] = of(obj_client)[potions_cooldown];
    me[show_dial_timer] = 0;
  } else {
    CloseDial(me);
    PointAtNothing(me);
  }
  me[set_active] = 0;
}

}  // namespace

GAME_EVENT(obj_potions, Create, 0) {
  for (int k = 0; k < kPotionSlots; ++k) {
    me[slot][k] = kDial[k].item;
    me[slota][k] = 0;
    me[slotc][k] = 0;
  }
  me[active_slot] = 0;
  me[iinfo] = 0;
  me[init] = 1;
  CloseDial(me);
  me[pox] = me[view_wport][0] / 2;
  me[poy] = me[view_hport][0] / 2;
  SetEach(me, {{wx, 0}, {wy, 0}, {pointer_distance, 0}, {angle, 0}, {quad, 0}, {hover, 0}, {select_, 0}});
  me[potion_selected][0] = -1;
  me[potion_selected][1] = -1;
  me[highlight] = make_colour_rgb(96, 149, 202);
  me[set_active] = 0;
}

GAME_EVENT(obj_potions, Step, 0) {
  if (me[init]) {
    if (!(me[iinfo] == 0)) ApplyPotionState(me);
    return;
  }
  for (int k = 0; k < kPotionSlots; ++k) {
    if (me[slotc].at(k) > 0) me[slotc][k] -= 1;
  }
  if (of(obj_client)[typing] || of(obj_prompt)[active] || keyboard_check(18)) {
    CloseDial(me);
  } else if (keyboard_check(9) && !me[set_active]) {
    HoldTab(me);
  } else if (keyboard_check_released(9)) {
    ReleaseTab(me);
  }
  if (me[show_dial_init]) {
    if (me[dial_alpha] < 0.9) {
      me[dial_alpha] += 0.1;
    } else {
      me[show_dial_init] = 0;
    }
  }
}

GAME_EVENT(obj_potions, Draw, 64) {
  if (!me[show_dial]) return;
  draw_sprite_ext(spr_dial1, 0, me[pox], me[poy], 1, 1, 0, 0xFFFFFF, me[dial_alpha]);
  draw_donut(me[pox], me[poy], 60, 360, me[highlight], 227, 1, 49, me[active_slot] * 60);
  draw_donut(me[pox], me[poy], 56, 360, 0xC0C0C0, 225, 1, 44, me[active_slot] * 60 + 3);
  if (me[select_]) {
    draw_donut(me[pox], me[poy], 60, 360, me[highlight], 236, 1, 58, me[hover] * 60);
    draw_set_font(font_chat_large);
    draw_set_colour(0xFFFFFF);
    const Value title = me[potion_selected].at(0);
    draw_text_outline(me[pox] - string_width(title) / 2, me[poy] - 60, title, 0);
    draw_set_font(font_chat);
    draw_set_colour(0xFFFFFF);
    const Value info = me[potion_selected].at(1);
    draw_text_outline(me[pox] - string_width(info) / 2, me[poy] - 30, info, 0);
  }
  for (int k = kPotionSlots - 1; k >= 0; --k) {
    DrawSpriteIfAny(asset_get_index(me[slot].at(k)), 0, me[pox] + kDial[k].dx, me[poy] + kDial[k].dy);
  }
}

}  // namespace game
