// The flight: pixel by pixel, sideways against solid instances, then up or
// down against floors (obj_step_on) and one-way platforms (obj_jump_through),
// with gravity and friction by kind. What each kind does on contact:
//
//   kind                        wall         ceiling   floor / platform  at rest
//   cannon, shipcannon          bounces x0.8  stops     bounces x0.75     stays
//   arrow, firework             ends          stops     ends
//   pie, snowball, noark,
//     gravityglitch             ends          stops     ends              ends
//   stone, forestbirdpoo        ends          stops     stops             ends
//   shipcannonFlat              ends          (never moves up or down)
//   seed                        ends          passes    passes
//   spiritforce                 passes (it glides, meeting nothing)
#include <initializer_list>
#include <string_view>

#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(type, hspd, vspd, inair, realgrav, f, sd, spirit_ease, px, py, ax, _sb_init, _na_init, _gg_init, fd, i);

namespace {

constexpr double kSampleEvery = 10;
constexpr double kBelowTheRoom = 300;

bool IsKind(Me me, std::initializer_list<const char*> kinds) {
  const Value kind = me[type];
  for (const char* k : kinds) {
    if (kind == k) return true;
  }
  return false;
}

bool Bounces(Me me) { return IsKind(me, {"cannon", "shipcannon"}); }
bool EndsOnTouchdown(Me me) { return IsKind(me, {"arrow", "firework", "snowball", "noark", "gravityglitch", "pie"}); }
bool EndsAtRest(Me me) { return IsKind(me, {"stone", "forestbirdpoo", "snowball", "noark", "gravityglitch", "pie"}); }
bool FallsLate(Me me) { return IsKind(me, {"snowball", "noark", "gravityglitch"}); }

// A floor one pixel below, or a platform on the projectile's own row.
bool Supported(Me me) {
  if (place_meeting(me[x], me[y] + 1, obj_step_on)) return true;
  return !(collision_rectangle(me[x] - 1, me[y], me[x] + 1, me[y], obj_jump_through, false, false) == noone);
}

void MoveSideways(Me me) {
  me[i] = 0;
  for (int passes = 0; me[i] < abs(me[hspd]) && passes < kMostPixelPasses; ++passes) {
    const Value s = sign(me[hspd]);
    if (place_free(me[x] + s, me[y])) {
      me[x] += s;
    } else if (Bounces(me)) {
      me[hspd] = me[hspd] * 0.8 * -1;
    } else {
      me[hspd] = 0;
      instance_destroy();
    }
    me[i] += 1;
  }
}

void Gravity(Me me) {
  if (me[type] == "shipcannonFlat") {
    me[vspd] = 0;
    return;
  }
  if (!(whole(me[inair]) > 0 && me[vspd] < kFastestFall)) return;
  Value gain = GravityLess(me[realgrav]);
  if (me[type] == "shipcannon") gain = gain + 0.25;
  if (me[type] == "pie") gain = gain - 0.8;
  me[vspd] += gain;
}

void FallPass(Me me) {
  if (Supported(me)) {
    if (me[type] == "seed") {
      me[y] += 1;
      return;
    }
    me[vspd] = Bounces(me) ? me[vspd] * 0.75 * -1 : Value(0);
    if (EndsOnTouchdown(me)) instance_destroy();
  } else if (FallsLate(me)) {
    // It hangs in the air until its fall has begun (effects.cpp).
    for (const Var* started : {&_sb_init, &_na_init, &_gg_init}) {
      if (me[*started]) me[y] += 1;
    }
  } else {
    me[y] += 1;
  }
}

void MoveUpOrDown(Me me) {
  me[i] = 0;
  for (int passes = 0; me[i] < abs(me[vspd]) && passes < kMostPixelPasses; ++passes) {
    if (me[vspd] <= 0) {
      const Value up = sign(me[vspd]);
      if (place_free(me[x], me[y] + up) || me[type] == "seed") {
        me[y] += up;
      } else {
        me[vspd] = 0;
      }
    } else {
      FallPass(me);
    }
    me[i] += 1;
  }
}

}  // namespace

GAME_EVENT(obj_projectile, Step, 1) {
  if (me[type] == "stone") {
    me[image_xscale] = me[direction] == 180 ? -1 : 1;
  } else if (me[type] == "firework") {
    me[visible] = 0;  // a firework shows only its flare
    me[fd] = me[direction] == 180 ? 174 : 6;
  }
}

GAME_EVENT(obj_projectile, Step, 2) {
  if (me[type] == "spiritforce") {
    me[x] += me[spirit_ease] * me[sd];
  } else {
    MoveSideways(me);
    if (me[type] == "cannon") ApplyFriction(me, hspd, f);
    Gravity(me);
    MoveUpOrDown(me);
    if (!Supported(me)) {
      me[inair] = 1;
    } else if (me[vspd] <= 0) {
      me[inair] = 0;
      if (EndsAtRest(me)) instance_destroy();
    }
  }
  if (me[ax] > 0) me[ax] -= 1;
  if (me[ax] == 0) {
    me[px] = me[x];
    me[py] = me[y];
    me[ax] = kSampleEvery;
  }
  if (me[y] > me[room_height] + kBelowTheRoom) instance_destroy();
}

// Contact is the flight's to judge; these keep the events the object has.
GAME_EVENT(obj_projectile, Collision, 27) {}
GAME_EVENT(obj_projectile, Collision, 28) {}

}  // namespace game
