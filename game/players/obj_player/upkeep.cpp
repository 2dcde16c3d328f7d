// The step's counters, limits and small per-frame sections: frame timers
// count down by one while above 0, health, energy and experience stay within
// their maxima, and the gravity, depth, scale and dash streak follow the
// frame's state.
#include "client/report_messages.h"
#include "cosmetics/emotes.h"
#include "items/item_kinds.h"
#include "players/obj_player/player.h"
#include "players/player_motion.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"

namespace game {

GAME_VARS(dart_cd, atk1cooldown, hp, realhpmax, nrg, realnrgmax, xp, xpmax, level, pvptimer, pvp, gothit, gothittimer,
          emoting, emote, ability_start, trihard_getroman, trihard_level, trihard_roman, potion_used, potion_used_timer,
          typing, possessed, mounted, openworld, active, sd);
GAME_VARS(ability_str_cd, ability_agi_cd, ability_def_cd, ability_aspd_cd, ability_cd_cd, ability_jump_cd,
          ability_agiaspd_cd, ability_agicd_cd, ability_agidef_cd, ability_agijump_cd, ability_agistr_cd,
          ability_aspdcd_cd, ability_aspddef_cd, ability_aspdjump_cd, ability_aspdstr_cd, ability_cddef_cd,
          ability_cdjump_cd, ability_cdstr_cd, ability_defjump_cd, ability_defstr_cd, ability_jumpstr_cd,
          ability_bigh_cd, abilitytype, bigh_timer, bigh_frame, abilitytimer, mount_timer, abilityblast, ability_nojump,
          ability_nojump_wait);
GAME_VARS(particles, dot_mnv, grav_mod, grav_maxmod, egrav, hspd, realbspeed, soaked_value, weapon_equip_timer,
          shopping, buytimer, combos_timer, combos_display, cwep, cweps);
GAME_VARS(uh_cd_sys, uh_cd_emit, uh_cd_start, uh_cd_starting_point, uh_cd_part_1, uh_cd_part_2, uh_cd_part_3,
          uh_cd_part_4, uh_cd_part_5, uh_cd_part_6, uh_cd_part_7, uh_cd_part_8, uh_cd_part_9, uh_cd_part_10, size,
          m_scale, darting, dart_init);

namespace {

void CountDown(Me me, const Var& timer) {
  if (me[timer] > 0) me[timer] -= 1;
}

// An activation holds the jump until the server answers it; an answer that
// never comes gives the jump back after a while.
void JumpHoldBound(Me me) {
  if (!(me[ability_nojump_wait] > 0)) return;
  me[ability_nojump_wait] -= 1;
  if (me[ability_nojump_wait] > 0 || !me[ability_nojump]) return;
  me[ability_nojump] = 0;
  show_debug_message("No answer to the ability's activation: the jump is free again");
}

}  // namespace

void TimersAndLimits(Me me) {
  CountDown(me, dart_cd);
  CountDown(me, atk1cooldown);
  if (me[hp] > me[realhpmax]) me[hp] = me[realhpmax];
  if (me[nrg] > me[realnrgmax]) me[nrg] = me[realnrgmax];
  // The cap is the experience that fills the level, which `xpmax` holds.
  if (me[xpmax] > 0 && me[xp] > me[xpmax]) me[xp] = get_level_info(me[level], "xp");
  CountDown(me, pvptimer);
  if (me[gothit]) me[gothittimer] -= 1;
  if (me[gothittimer] == 0) me[gothit] = 0;
  if (me[emoting]) {
    me[image_speed] = real(get_emote_info(me[emote], "speed"));
    me[sprite_index] = asset_get_index(me[emote]);
  } else if (me[ability_start]) {
    me[image_speed] = 0.25;
  }
  if (all_whole({me[trihard_getroman]}) && me[trihard_level] > 0) {
    me[trihard_roman] = to_roman(me[trihard_level]);
    me[trihard_getroman] = 0;
  }
  if (all_whole({me[potion_used]}) && me[potion_used_timer] > 0) {
    me[potion_used_timer] -= 1;
  } else if (all_whole({me[potion_used]})) {
    me[potion_used] = 0;
  }
}

void PvpKey(Me me) {
  if (!keyboard_check_pressed('P') || !(me[pvptimer] == 0) || of(obj_client)[typing] || me[possessed] || me[mounted] ||
      !all_whole({me[openworld]}) || of(obj_prompt)[active])
    return;
  me[pvp] = me[pvp] ? 0 : 1;
  me[pvptimer] = 300;
  send_key('P', me[pvp], 0, me[sd]);
}

void AbilityCountdowns(Me me) {
  for (const Var* cooldown :
       {&ability_str_cd,     &ability_agi_cd,     &ability_def_cd,     &ability_aspd_cd,     &ability_cd_cd,
        &ability_jump_cd,    &ability_agiaspd_cd, &ability_agicd_cd,   &ability_agidef_cd,   &ability_agijump_cd,
        &ability_agistr_cd,  &ability_aspdcd_cd,  &ability_aspddef_cd, &ability_aspdjump_cd, &ability_aspdstr_cd,
        &ability_cddef_cd,   &ability_cdjump_cd,  &ability_cdstr_cd,   &ability_defjump_cd,  &ability_defstr_cd,
        &ability_jumpstr_cd, &ability_bigh_cd})
    CountDown(me, *cooldown);
  TurnBigHandFrame(me);
  CountDown(me, abilitytimer);
  JumpHoldBound(me);
  CountDown(me, mount_timer);
  // The stick's blast goes off at frame 5 of its pose.
  if (me[ability_start] && me[sprite_index] == spr_ability_stick && floor(me[image_index]) == 5 && !me[abilityblast])
    me[abilityblast] = 1;
}

void WeaponEquipCountdown(Me me) { CountDown(me, weapon_equip_timer); }

void GravityTunables(Me me) { SetFallGravity(me); }

void ShopCountdown(Me me) {
  if (me[shopping] && me[buytimer] > 0) me[buytimer] -= 1;
}

void ComboCountdownsWeaponAndDepth(Me me) {
  CountDown(me, combos_timer);
  CountDown(me, combos_display);
  me[cweps] = weapon_fused(me[cwep]) ? Value("spr_" + get_word(me[cwep], 2, kUnderscore)) : Value(me[cwep]);
  // Lower on the screen is drawn in front.
  me[depth] = -me[bbox_bottom];
}

void ScreenCountdown(Me me) {
  part_system_depth(me[uh_cd_sys], -9999999);
  const Value at_x = me[view_xview][0] + 640;
  const Value at_y = me[view_yview][0] + 240;
  part_emitter_region(me[uh_cd_sys], me[uh_cd_emit], at_x, at_x, at_y, at_y, ps_shape_rectangle, ps_distr_linear);
  if (!me[uh_cd_start]) return;
  const Var* numbers[] = {&uh_cd_part_1, &uh_cd_part_2, &uh_cd_part_3, &uh_cd_part_4, &uh_cd_part_5,
                          &uh_cd_part_6, &uh_cd_part_7, &uh_cd_part_8, &uh_cd_part_9, &uh_cd_part_10};
  // Any start outside 1 to 10 counts down from 3.
  const double from = whole(me[uh_cd_starting_point]);
  const Var& first = from >= 1 && from <= 10 ? *numbers[int(from) - 1] : uh_cd_part_3;
  part_emitter_burst(me[uh_cd_sys], me[uh_cd_emit], me[first], 1);
  me[uh_cd_start] = 0;
}

void BodyScale(Me me) {
  // Size classes: 0 normal, 1 small, 2 large; any other keeps the last
  // frame's scale.
  const double size_class = whole(me[size]);
  double scale = 0;
  if (size_class == 0) {
    scale = 1;
  } else if (size_class == 1) {
    scale = 0.65;
  } else if (size_class == 2) {
    scale = 1.5;
  } else {
    return;
  }
  me[image_xscale] = me[sd] * scale;
  me[image_yscale] = scale;
  me[m_scale] = scale;
}

void DashTrail(Me me) {
  if (!all_whole({me[darting]})) return;
  // The dash's first frame draws its streak at once.
  if (all_whole({me[dart_init]})) me[dart_init] = 0;
  if (me[dart_init] || !all_whole({global[particles]})) return;
  DashStreak(me);
}

}  // namespace game
