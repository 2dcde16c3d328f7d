// The frame's first look at the local player: the open-world and broom
// rules, the fall below the world, the dash start, the attacks of the five
// combo slots, and two emotes held on one frame.
#include "client/report_messages.h"
#include "combat/attacks.h"
#include "combat/combat_requests.h"
#include "effects/sailor_splash.h"
#include "hud/combo_bar.h"
#include "items/item_kinds.h"
#include "items/items.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/world_markers.h"

namespace game {

GAME_VARS(inroom, openworld, mounted, mount, equipped_hat, realgrav, emoting, emote, sitting, vspd, canattack,
          possessed, possessed_by, darting, dart_start, dart_init, dart_cd, sailor_effect, cslot, csloti, cwep,
          cwep_base, cwep_fuse, nrg, pvptimer, attacking, crouching, waving, hspd, shopping, ability_start, dot_na,
          gg_stage, sd, typing, grey, active, inair, carray, sprite, cooldown, combo_weapon, combo_key1, combo_key2,
          combo_key3, combo_key4, combo_key5);

namespace {

// Below this height the character has fallen out of the world.
constexpr double kBottomOfTheWorld = 10200;

void OpenWorldAndBroom(Me me) {
  me[openworld] = me[inroom] == "rm_world" ? 1 : 0;
  // The witch's hat makes the broom float.
  if (all_whole({me[mounted]}) && me[equipped_hat] == "spr_witchhat" &&
      (me[mount] == "spr_mount_witchsbroom_icon" || me[mount] == "spr_mount_brokenwitchsbroom_icon"))
    me[realgrav] = 50;
}

void PoseRules(Me me) {
  if (me[emoting]) {
    me[sitting] = 0;
  } else {
    me[emote] = "";
  }
  if (!(me[vspd] == 0)) me[canattack] = 0;
}

void FallDeath(Me me) {
  if (!(me[y] > kBottomOfTheWorld)) return;
  send_death();
  me[possessed] = 0;
  me[possessed_by] = "";
}

void DashStart(Me me) {
  if (!keyboard_check_pressed(vk_shift) || me[darting] || !(me[dart_cd] < 1) || of(obj_client)[typing] ||
      me[attacking] || me[ability_start] || global[grey] || me[mounted] || Impaired(me) || of(obj_prompt)[active] ||
      me[sitting] || me[emoting] || me[shopping] || me[gg_stage] != 0)
    return;
  me[darting] = 1;
  me[dart_start] = me[x];
  me[vspd] = 0;
  me[dart_init] = 1;
  me[dart_cd] = get_dart_cd();
  send_key(210, 1, 0, me[sd]);
  if (!me[sailor_effect]) do_sailor_splash(me[x], me[y]);
}

// The key of a combo slot: the code of the first character of its key text.
double ComboKeyCode(const Var& key) {
  const Value text = of(obj_client)[key];
  if (!text.IsString() || string_length(text) < 1) return 0;
  return ord(string_char_at(text, 1)).Real();
}

// The first slot, 1 to 5, whose key or button went down this frame; 0 for
// none.
int ChosenSlot() {
  struct SlotKeys {
    const Var& key;
    double button;
  };
  const SlotKeys slots[] = {{combo_key1, gp_face3},
                            {combo_key2, gp_face2},
                            {combo_key3, gp_face4},
                            {combo_key4, gp_shoulderr},
                            {combo_key5, gp_shoulderrb}};
  for (int slot = 1; slot <= 5; ++slot) {
    if (PressedKey(ComboKeyCode(slots[slot - 1].key), slots[slot - 1].button)) return slot;
  }
  return 0;
}

void ComboAttack(Me me) {
  if (of(obj_client)[typing] || me[inair] || me[attacking] || !all_whole({me[canattack]}) ||
      of(obj_player)[ability_start] || global[grey] || me[mounted] || Impaired(me) || of(obj_prompt)[active] ||
      me[darting] || me[gg_stage] != 0 || !(me[dot_na] == 0))
    return;
  me[cslot] = ChosenSlot();
  if (!(me[cslot] > 0)) return;
  // The combo bar holds the instance of each slot.
  const Value bar = of(obj_combo)[carray];
  if (!bar.IsArray() || !is_instance(bar[me[cslot].Int()])) {
    show_debug_message("Combo attack: slot " + string(me[cslot]) + " holds no combo slot");
    return;
  }
  me[csloti] = bar[me[cslot].Int()];
  me[cwep] = of(me[csloti])[sprite];
  if (weapon_fused(me[cwep]) && string_count("candy", me[cwep]) == 0) {
    me[cwep_base] = "spr_" + string(get_word(me[cwep], 2, kUnderscore));
  } else {
    me[cwep_base] = me[cwep];
  }
  me[cwep_fuse] = me[cwep];
  if (!(of(me[csloti])[cooldown] == 0) || !sprite_exists(asset_get_index(me[cwep_base] + "_attack")) ||
      !(me[nrg] >= real(get_item_info(me[cwep_fuse], "atk1energy"))))
    return;
  me[attacking] = 1;
  do_attack_combo(me[cslot]);
  SetEach(me, {{sitting, 0}, {crouching, 0}, {emoting, 0}, {waving, 0}, {hspd, 0}});
  me[nrg] -= real(get_item_info(me[cwep_fuse], "atk1energy"));
  me[pvptimer] = 300;
  // The slot waits out its move's cooldown, longer with more moves on the bar.
  of(me[csloti])[cooldown] = combo_cd_mod(me[cwep]);
  me[combo_weapon] = me[cwep];
  if (is_action() && required_action() == 4 && me[cwep] == "spr_punch") send_action(4);
  if (is_action() && required_action() == 5 && me[cwep] == "spr_kick") send_action(5);
}

// The makes-fire and rain-again emotes hold a frame until they end.
void EmoteHolds(Me me) {
  if (!all_whole({me[emoting]})) return;
  if (me[emote] == "spr_emote_makesfire1" && floor(me[image_index]) == 4) me[image_index] = 4;
  if (me[emote] == "spr_emote_rainagain1" && floor(me[image_index]) == 12) me[image_index] = 12;
}

}  // namespace

GAME_EVENT(obj_player, Step, 1) {
  OpenWorldAndBroom(me);
  PoseRules(me);
  FallDeath(me);
  if (!me[possessed]) {
    DashStart(me);
    ComboAttack(me);
  }
  EmoteHolds(me);
}

}  // namespace game
