// The remote player's whole local physics, between two of the server's
// reports: knock-back, the dash and the walk stepped a pixel at a time
// against walls, the fall against ground and one-way platforms, gravity, and
// the height history of the echo and lag trails.
#include <algorithm>

#include "effects/sailor_splash.h"
#include "effects/trails.h"
#include "players/player_motion.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "world/ground.h"
#include "world/movers.h"

namespace game {

GAME_VARS(first_touch, status, knock, kxamt, kd, u, inair, darting, dart, dart_start, sd, dot_mnv, f, hspd, vspd,
          gg_stage, gg_timer, plant, planting, balloons, numbal, balmod, grav_mod, grav_maxmod, realgrav, emoting, died,
          s_dart_speed, s_dart_length, sailor_effect);

namespace {

// Farther than this from the local player, a player that has landed once
// stands still (unless the client shows everyone).
constexpr double kFrozenDistance = 3000;

void StopDartAgainstWall(Me me) {
  if (me[darting]) me[darting] = 0;
}

// The dash drives the walk until it has covered its length or meets a wall.
void Walk(Me me) {
  const Value client = obj_client;
  if (me[dot_mnv] == "t" || me[dot_mnv] == "i") {
    me[darting] = 0;
  } else if (me[darting]) {
    me[hspd] = (of(client)[s_dart_speed] + me[dart] * 0.05) * me[sd];
    me[vspd] = 0;
    me[sprite_index] = spr_character_dart;
  }
  int passes = 0;
  for (me[u] = FirstStep(me[hspd]); me[u] > 0 && passes < kMostPixelPasses; me[u] -= 1, ++passes) {
    if (me[hspd] > 0) {
      if (BlockedSideways(me, me[x] + ceil(me[u]))) {
        StopDartAgainstWall(me);
      } else {
        me[x] += me[u];
        if (all_whole({me[darting]}) && me[x] >= me[dart_start] + of(client)[s_dart_length]) {
          me[darting] = 0;
          me[hspd] = 0;
        }
      }
    } else if (me[hspd] < 0) {
      if (BlockedSideways(me, me[x] - me[u])) {
        StopDartAgainstWall(me);
      } else {
        me[x] -= me[u];
        if (all_whole({me[darting]}) && me[x] <= me[dart_start] - of(client)[s_dart_length]) {
          me[darting] = 0;
          me[hspd] = 0;
        }
      }
    }
  }
}

void Land(Me me) {
  me[vspd] = 0;
  me[plant] = 1;
  me[planting] = 0;
  if (!me[first_touch]) me[first_touch] = 1;
  SplashUnlessSplashing(me, Wearer::kRemotePlayer);
  if (me[knock]) {
    me[knock] = 0;
    me[kxamt] = 0;
    me[hspd] = 0;
  }
}

// A staged fall stopped on solid ground.
void StopStagedFall(Me me) { SetEach(me, {{inair, 0}, {vspd, 0}, {knock, 0}, {kxamt, 0}}); }

constexpr FallLanding kLanding{Land, StopStagedFall};

// Balloons lift: 0.05 each, at most 0.25. A staged move (`gg_stage` 1, then
// 2) rises while its timer is above 15 and then falls ever faster.
void Gravity(Me me) {
  me[numbal] = ds_map_size(me[balloons]);
  me[balmod] = min(0.25, 0.05 * me[numbal]);
  if (me[gg_stage] == 1) {
    if (me[gg_timer] > 15) {
      if (me[vspd] > -3) me[vspd] -= GravityLess(movement_setting(MovementSetting::gravity)) - 0.8;
    } else {
      me[vspd] = 0;
    }
    return;
  }
  if (me[gg_stage] == 2) {
    me[vspd] += GravityLess(movement_setting(MovementSetting::gravity)) + 0.5 * me[gg_timer];
    return;
  }
  const Value pull = me[grav_mod] - me[grav_mod] * (me[realgrav] / 100);
  if (me[plant]) {
    if (me[planting]) {
      me[vspd] = 20;
    } else if (all_whole({me[inair]}) && me[vspd] < me[grav_maxmod] - me[balmod]) {
      me[vspd] += pull - me[balmod];
    }
  } else {
    me[vspd] += pull;
  }
}

void GroundState(Me me) {
  if (me[gg_stage] != 0) return;
  if (check_ground()) {
    SetEach(me, {{inair, 0}, {vspd, 0}, {knock, 0}, {kxamt, 0}});
  } else {
    me[inair] = 1;
    me[emoting] = 0;
  }
}

}  // namespace

GAME_EVENT(obj_player_dummy, Step, 2) {
  const bool near = distance_to_object(obj_player) < kFrozenDistance;
  if (near || of(obj_client)[status] >= 95 || !me[first_touch]) {
    if (me[knock]) {
      KnockBackSteps(me);
    } else {
      Walk(me);
    }
    ApplyFriction(me, hspd, f);
    Fall(me, Wearer::kRemotePlayer, kLanding);
    Gravity(me);
    GroundState(me);
    process_echo_y(me[y]);
  }
  if (me[died]) me[died] = 0;
}

}  // namespace game
