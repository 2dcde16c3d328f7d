// The local player's end step: the move by the frame's speeds a pixel step
// at a time against terrain, walls and one-way platforms, the dash's end and
// the landing; then the facing, gravity for the next frame, the action
// block, the low-health shake, the ground test and the sit pose.
#include <algorithm>

#include "effects/sailor_splash.h"
#include "effects/trails.h"
#include "hud/hotbar.h"
#include "players/obj_player/player.h"
#include "players/player_motion.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/ground.h"

namespace game {

GAME_VARS(ready, darting, dart, dart_start, hspd, sd, knock, kxamt, kd, u, vspd, inair, gg_stage, gg_timer, dblj, plant,
          planting, sailor_effect, airtime, canattack, s_dart_speed, s_dart_length, s1_trigger1, connected, grey,
          balloons, numbal, balmod, grav_mod, grav_maxmod, realgrav, typing, dot_mnv, active, actions, actions_block,
          screen_shake_hp, hp, hpmax, emoting, sitting, equipped_sit, gamepad);

namespace {

void EndDash(Me me) {
  me[darting] = 0;
  event_user(0);
}

// The walk tests the offset taken up to a whole pixel, and to the left one
// pixel further; a dash ends at a block or once it has run its length.
void Walk(Me me) {
  const Value length = of(obj_client)[s_dart_length];
  int passes = 0;
  for (me[u] = FirstStep(me[hspd]); me[u] > 0 && passes < kMostPixelPasses; me[u] -= 1, ++passes) {
    if (me[hspd] > 0) {
      if (BlockedSideways(me, me[x] + ceil(me[u]))) {
        if (me[darting]) EndDash(me);
      } else {
        me[x] += me[u];
        if (me[darting] && me[x] >= me[dart_start] + length) {
          me[darting] = 0;
          me[hspd] = 0;
          event_user(0);
        }
      }
    } else if (me[hspd] < 0) {
      if (BlockedSideways(me, me[x] - ceil(me[u]) - 1)) {
        if (me[darting]) EndDash(me);
      } else {
        me[x] -= me[u];
        if (me[darting] && me[x] <= me[dart_start] - length) {
          me[darting] = 0;
          me[hspd] = 0;
          event_user(0);
        }
      }
    }
  }
}

void Land(Me me) {
  SetEach(me, {{vspd, 0}, {dblj, 1}, {plant, 1}, {planting, 0}});
  SplashUnlessSplashing(me, Wearer::kLocalPlayer);
  if (me[knock]) {
    me[knock] = 0;
    me[kxamt] = 0;
    me[hspd] = 0;
    ResumeFromHeldKeys(me, ResumeAfter::kKnockLanding);
  }
}

void StandOnSolidGround(Me me) {
  SetEach(me, {{inair, 0}, {vspd, 0}, {knock, 0}, {kxamt, 0}});
  global[s1_trigger1] = 0;
  me[airtime] = 0;
}

constexpr FallLanding kLanding{Land, StandOnSolidGround};

void Move(Me me) {
  if (me[darting]) {
    me[hspd] = (of(obj_client)[s_dart_speed] + me[dart] * 0.05) * me[sd];
    me[sprite_index] = spr_character_dart;
  }
  if (me[knock]) {
    KnockBackSteps(me);
  } else {
    Walk(me);
  }
  Fall(me, Wearer::kLocalPlayer, kLanding);
  if (!me[inair]) me[canattack] = 1;
  // The first end step opens the connection to key reports.
  if (!global[connected]) {
    global[connected] = 1;
    global[grey] = 0;
  }
}

void Gravity(Me me) {
  me[numbal] = ds_map_size(me[balloons]);
  me[balmod] = min(0.25, me[numbal] * 0.05);
  if (me[gg_stage] == 1) {
    const Value gs = movement_setting(MovementSetting::gravity);
    if (me[gg_timer] > 15) {
      if (me[vspd] > -3) me[vspd] -= gs - gs * gs / 100 - 0.8;
    } else {
      me[vspd] = 0;  // it hangs still
    }
  } else if (me[gg_stage] == 2) {
    const Value gs = movement_setting(MovementSetting::gravity);
    me[vspd] += gs - gs * gs / 100 + me[gg_timer] * 0.5;
  } else if (me[plant]) {
    if (me[planting]) {
      me[vspd] = 20;
    } else if (all_whole({me[inair]}) && me[vspd] < me[grav_maxmod] - me[balmod]) {
      me[vspd] += me[grav_mod] - me[grav_mod] * me[realgrav] / 100 - me[balmod];
    }
  } else {
    // After a ground pound the fall has no cap.
    me[vspd] += me[grav_mod] - me[grav_mod] * me[realgrav] / 100;
  }
}

void ActionBlockAndShake(Me me) {
  if (place_meeting(me[x], me[y], obj_action_block)) {
    me[actions] = 1;
    me[actions_block] = instance_nearest(me[x], me[y], obj_action_block);
  } else {
    me[actions] = 0;
    me[actions_block] = -1;
  }
  if (!of(obj_client)[screen_shake_hp]) return;
  if (me[hp] <= me[hpmax] * 0.1) {
    me[view_angle][0] = irandom_range(-1, 1);
  } else if (me[hp] == 1) {
    me[view_angle][0] = irandom_range(-5, 5);
  } else {
    me[view_angle][0] = 0;
  }
}

void GroundTest(Me me) {
  if (me[gg_stage] != 0) return;
  if (check_ground()) {
    StandOnSolidGround(me);
  } else {
    me[inair] = 1;
    me[airtime] += 1;
    me[emoting] = 0;
    me[sailor_effect] = 0;
  }
}

// Rising through one stretch of the castle, the character draws in front of
// its scenery.
void CastleDepth(Me me) {
  if (all_whole({me[inair]}) && me[vspd] < 0 && me[x] > 44352 && me[x] < 46720 && me[y] > 8224 && me[y] < 9120)
    me[depth] = -10000000;
}

// A seat item "spr_sit_<seat>_<n>_icon" sits in "spr_character_sit_<seat>_<n>".
void SitPose(Me me) {
  if (!me[sitting]) return;
  const Value seat = me[equipped_sit];
  if (seat == "spr_character_sit") {
    me[sprite_index] = spr_character_sit;
    return;
  }
  me[sprite_index] = asset_get_index(
      join("", {"spr_character_sit_", get_word(seat, 3, kUnderscore), "_", get_word(seat, 4, kUnderscore)}));
  if (me[sprite_index] == spr_character_sit_snowman_1) {
    me[image_speed] = 0.3;
  } else if (me[sprite_index] == spr_character_sit_cherryblossom_1) {
    me[image_speed] = 0.25;
  } else if (me[sprite_index] == spr_character_sit_cauldronopoison_1) {
    me[image_speed] = 0.15;
  } else {
    me[image_speed] = 0.22;
  }
}

// The hotbar's keys: the digits, the right stick pushed past 0.7 (held: it
// fires every frame, and the slot's cooldown holds it back) and the left
// shoulders. The first that fires wins; slot 10 is the digit 0.
int HotbarKey() {
  const Value pad = global[gamepad];
  const auto stick = [&](double axis) { return gamepad_axis_value(pad, axis).Real(); };
  const auto pressed = [](int digit) { return keyboard_check_pressed('0' + digit).Bool(); };
  if (pressed(0)) return 10;
  if (pressed(1) || stick(gp_axisrv) < -0.7) return 1;
  if (pressed(2) || stick(gp_axisrh) > 0.7) return 2;
  if (pressed(3) || stick(gp_axisrv) > 0.7) return 3;
  if (pressed(4) || stick(gp_axisrh) < -0.7) return 4;
  if (pressed(5) || gamepad_button_check_pressed(pad, gp_shoulderl)) return 5;
  if (pressed(6) || gamepad_button_check_pressed(pad, gp_shoulderlb)) return 6;
  for (int digit = 7; digit <= 9; ++digit) {
    if (pressed(digit)) return digit;
  }
  return 0;
}

void HotbarKeys(Me me) {
  if (of(obj_client)[typing] || me[inair] || me[dot_mnv] == "t" || me[dot_mnv] == "i" || of(obj_prompt)[active] ||
      me[darting])
    return;
  const int slot = HotbarKey();
  if (slot > 0) hotbar_activate(slot);
}

}  // namespace

GAME_EVENT(obj_player, Step, 2) {
  if (me[ready]) Move(me);
  me[sd] = me[direction] == 180 ? -1 : 1;
  Gravity(me);
  HotbarKeys(me);
  ActionBlockAndShake(me);
  GroundTest(me);
  CastleDepth(me);
  SitPose(me);
  process_echo_y(me[y]);
}

}  // namespace game
