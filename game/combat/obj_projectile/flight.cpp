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
#include <iterator>

#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(type, hspd, vspd, inair, realgrav, f, sd, spirit_ease, px, py, ax, _sb_init, _na_init, _gg_init, fd, i);

namespace {

constexpr double kSampleEvery = 10;
constexpr double kBelowTheRoom = 300;

using K = ShotKind;

bool IsKind(ShotKind kind, std::initializer_list<ShotKind> kinds) {
  for (ShotKind k : kinds) {
    if (kind == k) return true;
  }
  return false;
}

bool Bounces(K k) { return IsKind(k, {K::kCannon, K::kShipcannon}); }
bool EndsOnTouchdown(K k) {
  return IsKind(k, {K::kArrow, K::kFirework, K::kSnowball, K::kNoark, K::kGravityglitch, K::kPie});
}
bool EndsAtRest(K k) {
  return IsKind(k, {K::kStone, K::kForestbirdpoo, K::kSnowball, K::kNoark, K::kGravityglitch, K::kPie});
}
bool FallsLate(K k) { return IsKind(k, {K::kSnowball, K::kNoark, K::kGravityglitch}); }

// A floor one pixel below, or a platform on the projectile's own row.
bool AskSupported(Me me) {
  const Value at_x = me[x], at_y = me[y];
  if (PlaceMeeting(me, at_x, at_y + 1, obj_step_on)) return true;
  return RectangleMeets(me, at_x - 1, at_y, at_x + 1, at_y, obj_jump_through, false, false);
}

// Asked every step and again on each pixel of a fall: a shot that waits, on
// terrain that never moves, is answered from what it was told before.
bool Supported(Me me) {
  static constexpr int32_t kGround[] = {obj_step_on, obj_jump_through};
  return RememberedAnswer(me, kGround, AskSupported);
}

void MoveSideways(Me me, K k) {
  me[i] = 0;
  for (int passes = 0; me[i] < abs(me[hspd]) && passes < kMostPixelPasses; ++passes) {
    const Value s = sign(me[hspd]);
    if (place_free(me[x] + s, me[y])) {
      me[x] += s;
    } else if (Bounces(k)) {
      me[hspd] = me[hspd] * 0.8 * -1;
    } else {
      me[hspd] = 0;
      instance_destroy();
    }
    me[i] += 1;
  }
}

void Gravity(Me me, K k) {
  if (k == K::kShipcannonFlat) {
    me[vspd] = 0;
    return;
  }
  const Value fall = me[vspd];
  if (!(whole(me[inair]) > 0 && fall < kFastestFall)) return;
  Value gain = GravityLess(me[realgrav]);
  if (k == K::kShipcannon) gain = gain + 0.25;
  if (k == K::kPie) gain = gain - 0.8;
  me[vspd] = fall + gain;
}

void FallPass(Me me, K k) {
  if (Supported(me)) {
    if (k == K::kSeed) {
      me[y] += 1;
      return;
    }
    me[vspd] = Bounces(k) ? me[vspd] * 0.75 * -1 : Value(0);
    if (EndsOnTouchdown(k)) instance_destroy();
  } else if (FallsLate(k)) {
    // It hangs in the air until its fall has begun (effects.cpp).
    for (const Var* started : {&_sb_init, &_na_init, &_gg_init}) {
      if (me[*started]) me[y] += 1;
    }
  } else {
    me[y] += 1;
  }
}

void MoveUpOrDown(Me me, K k) {
  me[i] = 0;
  for (int passes = 0; me[i] < abs(me[vspd]) && passes < kMostPixelPasses; ++passes) {
    if (me[vspd] <= 0) {
      const Value up = sign(me[vspd]);
      if (place_free(me[x], me[y] + up) || k == K::kSeed) {
        me[y] += up;
      } else {
        me[vspd] = 0;
      }
    } else {
      FallPass(me, k);
    }
    me[i] += 1;
  }
}

}  // namespace

ShotKind KindOf(Me me) {
  static constexpr const char* kNames[] = {
      "arrow", "cannon",        "shipcannon", "shipcannonFlat", "firework", "pie",         "snowball",
      "noark", "gravityglitch", "stone",      "forestbirdpoo",  "seed",     "spiritforce",
  };
  static constexpr ShotKind kKinds[] = {
      K::kArrow, K::kCannon,        K::kShipcannon, K::kShipcannonFlat, K::kFirework, K::kPie,         K::kSnowball,
      K::kNoark, K::kGravityglitch, K::kStone,      K::kForestbirdpoo,  K::kSeed,     K::kSpiritforce,
  };
  static_assert(std::size(kNames) == std::size(kKinds));
  // The names are compared where the text lies: a name made into a value
  // would be a new string for each comparison.
  const int found = me[type].MatchText(kNames);
  return found < 0 ? K::kOther : kKinds[found];
}

GAME_EVENT(obj_projectile, Step, 1) {
  const K k = KindOf(me);
  if (k == K::kStone) {
    me[image_xscale] = me[direction] == 180 ? -1 : 1;
  } else if (k == K::kFirework) {
    me[visible] = 0;  // a firework shows only its flare
    me[fd] = me[direction] == 180 ? 174 : 6;
  }
}

GAME_EVENT(obj_projectile, Step, 2) {
  const K k = KindOf(me);
  if (k == K::kSpiritforce) {
    me[x] += me[spirit_ease] * me[sd];
  } else {
    MoveSideways(me, k);
    if (k == K::kCannon) ApplyFriction(me, hspd, f);
    Gravity(me, k);
    MoveUpOrDown(me, k);
    if (!Supported(me)) {
      me[inair] = 1;
    } else if (me[vspd] <= 0) {
      me[inair] = 0;
      if (EndsAtRest(k)) instance_destroy();
    }
  }
  const Value sample = me[ax];
  if (sample > 0) me[ax] = sample - 1;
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
