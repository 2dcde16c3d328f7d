#include "world/movers.h"

#include <algorithm>
#include <cmath>

#include "players/stat_values.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(hspd, vspd, inair, i, life, f, remove, d_angle, d_timer, d_dir);

namespace {
constexpr double kFirstArrival = 30;   // steps of life before a piece can arrive
constexpr double kAbovePlayer = 35;    // its target above the player's origin
constexpr double kArrivalSquare = 10;  // half the side of the square that meets the player
}  // namespace

int PixelPasses(const Value& v) {
  const double passes = std::trunc(std::fabs(v.Real()));
  if (passes >= kMostPixelPasses) return kMostPixelPasses;
  return passes >= 1 ? int(passes) : 0;
}

Value FirstStep(const Value& speed) {
  // abs as the runner takes it: a speed that is not finite is 0.
  const double size = std::fabs(speed.Real());
  return std::isfinite(size) ? std::min(size, static_cast<double>(kMostPixelPasses)) : 0.0;
}

void ApplyFriction(Me me, const Var& speed, const Var& friction) {
  if (me[speed] > 0) {
    me[speed] = max(0, me[speed] - me[friction]);
  } else if (me[speed] < 0) {
    me[speed] = min(0, me[speed] + me[friction]);
  }
}

Value GravityLess(const Value& percent_taken) {
  const Value gravity = movement_setting(MovementSetting::gravity);
  return gravity - gravity * (percent_taken / 100);
}

bool HasCollisionShape(Me me) { return sprite_exists(me[mask_index]).Bool() || sprite_exists(me[sprite_index]).Bool(); }

void FallOntoGround(Me me, const FallRule& fall) {
  const auto meets = [&](const Value& dx, const Value& dy, int32_t object) {
    return place_meeting(me[x] + dx, me[y] + dy, object).Bool();
  };
  // The loops' counter, kept in `i` by the movers that have one.
  double n = 0;
  const auto count = [&](double to) {
    n = to;
    if (fall.counts_in_i) me[i] = n;
  };
  for (count(0); Value(n) < abs(me[hspd]) && n < kMostPixelPasses; count(n + 1)) {
    const Value step = sign(me[hspd]);
    if (meets(step, 0, fall.solid)) {
      me[hspd] = 0;
    } else {
      me[x] += step;
    }
  }
  if (fall.friction != nullptr) ApplyFriction(me, hspd, *fall.friction);
  if (whole(me[inair]) > 0 && me[vspd] < fall.fastestFall) me[vspd] += fall.gravity();
  for (count(0); Value(n) < abs(me[vspd]) && n < kMostPixelPasses; count(n + 1)) {
    const Value step = sign(me[vspd]);
    if (me[vspd] <= 0) {
      if (meets(0, step, fall.solid)) {
        me[vspd] = 0;
      } else {
        me[y] += step;
      }
    } else if (meets(0, step, fall.solid) || meets(0, step, fall.platform)) {
      me[vspd] = 0;
      me[hspd] = 0;
    } else {
      me[y] += step;
    }
  }
  me[inair] = meets(0, 1, fall.solid) || meets(0, 1, fall.platform) ? 0 : 1;
}

void FallAsDroppedItem(Me me) {
  static const FallRule kDroppedItem{obj_step_on, obj_jump_through, &f,
                                     [] { return movement_setting(MovementSetting::gravity); }, kFastestFall};
  FallOntoGround(me, kDroppedItem);
}

void TossDroppedItem(Me me) {
  me[vspd] = -(round(random(4)) + 3);
  me[hspd] = irandom_range(-4, 4);
  SetEach(me, {{inair, 1}, {f, 0}, {remove, 0}, {d_angle, 0}, {d_timer, 1}, {d_dir, 1}});
}

bool FlyToPlayer(Me me) {
  me[life] += 1;
  if (instance_number(obj_player) < 1) return false;
  const Value targetX = of(obj_player)[x];
  const Value targetY = of(obj_player)[y] - kAbovePlayer;
  const Value dir = point_direction(me[x], me[y], targetX, targetY);
  const Value len = min(8, point_distance(me[x], me[y], targetX, targetY)) + irandom_range(-3, 3);
  if (Value(me[phy_position_x]).IsUndefined()) {
    me[x] += lengthdir_x(len, dir);
    me[y] += lengthdir_y(len, dir);
  } else {
    me[phy_position_x] += lengthdir_x(len, dir);
    me[phy_position_y] += lengthdir_y(len, dir);
  }
  const Value touched = collision_rectangle(me[x] - kArrivalSquare, me[y] - kArrivalSquare, me[x] + kArrivalSquare,
                                            me[y] + kArrivalSquare, obj_player, false, false);
  return is_instance(touched) && me[life] >= kFirstArrival;
}

}  // namespace game
