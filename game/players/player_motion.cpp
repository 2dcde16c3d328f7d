#include "players/player_motion.h"

#include <algorithm>

#include "effects/sailor_splash.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "world/ground.h"

namespace game {

GAME_VARS(inair, kxamt, kd, u, abilitytype, bigh_timer, bigh_frame, sd, zoomin_trail_sys, zoomin_trail_emit,
          zoomin_trail_part, dot_mnv, possessed, grav_mod, grav_maxmod, egrav, hspd, realbspeed, soaked_value, vspd,
          darting, sailor_effect, gg_stage, gg_timer);

void Fall(Me me, Wearer wearer, const FallLanding& landing) {
  const bool local = wearer == Wearer::kLocalPlayer;
  auto held = [&] { return local && me[darting]; };
  const int passes = PixelPasses(me[vspd]);
  for (int pass = 0; pass < passes; ++pass) {
    const Value below = me[y] + sign(me[vspd]);
    if (me[vspd] >= 0) {
      const bool on_ground = PlaceMeeting(me, me[x], below, obj_step_on);
      if (!on_ground && !check_through(me[x], me[y] + 1)) {
        if (!held()) me[y] = below;
        if (local) me[sailor_effect] = 0;
      } else if (me[gg_stage] == 2 && on_ground) {
        me[gg_stage] = 0;
        landing.stop_staged_fall(me);
      } else if (me[gg_stage] == 2 && check_through(me[x], me[y] + 1)) {
        me[y] = below;  // the staged fall sinks through one-way platforms
      } else {
        landing.land(me);
      }
    } else if (PlaceMeeting(me, me[x], below, obj_step_on)) {
      me[vspd] = 0;  // the head against a ceiling
      SplashUnlessSplashing(me, wearer);
    } else if (!held()) {
      me[y] = below;
      if (local) me[sailor_effect] = 0;
    }
  }
}

void CountStagedMove(Me me) {
  if (me[gg_stage] == 1) {
    me[gg_timer] -= 1;
    if (me[gg_timer] <= 0) me[gg_stage] = 2;
  } else if (me[gg_stage] == 2) {
    me[gg_timer] += 1;
  }
}

bool BlockedSideways(Me me, const Value& to_x) {
  return PlaceMeeting(me, to_x, me[y], obj_step_on) || (PlaceMeeting(me, to_x, me[y], obj_wall) && !me[inair]);
}

bool SetFallGravity(Me me) {
  if (!(me[dot_mnv] == "j" && !me[possessed])) {
    me[grav_mod] = movement_setting(MovementSetting::gravity);
    me[grav_maxmod] = me[egrav];
    return false;
  }
  me[grav_mod] = movement_setting(MovementSetting::gravity) + 1;
  me[grav_maxmod] = me[egrav] + 2;
  if (me[hspd] > 0) {
    me[hspd] = me[realbspeed] * me[soaked_value];
  } else if (me[hspd] < 0) {
    me[hspd] = -abs(me[realbspeed] * me[soaked_value]);
  }
  return true;
}

void KnockBackSteps(Me me) {
  me[kd] = sign(me[kxamt]);
  int passes = 0;
  for (me[u] = FirstStep(me[kxamt]); me[u] > 0 && passes < kMostPixelPasses; me[u] -= 1, ++passes) {
    if (me[kxamt] > 0) {
      if (!BlockedSideways(me, me[x] + me[u])) me[x] += me[u];
    } else if (me[kxamt] < 0) {
      if (!BlockedSideways(me, me[x] - me[u])) me[x] -= me[u];
    }
  }
}

void TurnBigHandFrame(Me me) {
  if (!(me[abilitytype] == "bigh")) return;
  me[bigh_timer] -= 1;
  if (me[bigh_timer] <= 0) {
    me[bigh_frame] += 1;
    if (me[bigh_frame] >= 72) me[bigh_frame] = 0;
    me[bigh_timer] = 1;
  }
}

void DashStreak(Me me) {
  if (me[sd] == 1) {
    part_type_direction(me[zoomin_trail_part], 180, 180, 0, 0);
  } else if (me[sd] == -1) {
    part_type_direction(me[zoomin_trail_part], 0, 0, 0, 0);
  }
  part_emitter_region(me[zoomin_trail_sys], me[zoomin_trail_emit], me[x] - 2, me[x] + 2, me[y] - 30, me[y],
                      ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[zoomin_trail_sys], me[zoomin_trail_emit], me[zoomin_trail_part], 1);
}

}  // namespace game
