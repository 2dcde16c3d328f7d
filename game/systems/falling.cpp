#include "systems/falling.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(hspd, vspd, inair);

namespace {

// A loop makes at most this many passes, whatever speed it was given.
constexpr int kMaxPasses = 1000;

bool Meets(Me me, const Value& dx, const Value& dy, const Value& object) {
  return place_meeting(me[x] + dx, me[y] + dy, object).Bool();
}

// The loop's pass count, kept in the counter variable when there is one.
struct Passes {
  Me me;
  const Var* counter;
  int n = 0;
  explicit Passes(Me me_, const Var* counter_) : me(me_), counter(counter_) { Set(); }
  void Set() {
    if (counter != nullptr) me[*counter] = n;
  }
  bool Below(const Value& limit) const { return n < kMaxPasses && Value(n) < limit; }
  void Next() {
    ++n;
    Set();
  }
};

}  // namespace

void FallWithFloorLanding(Me me, const FallingRules& rules) {
  // 1. Sideways, a pixel at a time; the first blocked pixel stops it.
  for (Passes pass(me, rules.counter); pass.Below(abs(me[hspd])); pass.Next()) {
    const Value dx = sign(me[hspd]);
    if (Meets(me, dx, 0, rules.solid)) {
      me[hspd] = 0;
    } else {
      me[x] += dx;
    }
  }
  // 2. Friction, in the air and on the ground alike, never past 0.
  if (me[hspd] > 0) {
    me[hspd] = max(0, me[hspd] - rules.friction(me));
  } else if (me[hspd] < 0) {
    me[hspd] = min(0, me[hspd] + rules.friction(me));
  }
  // 3. Gravity, while the last frame found nothing below.
  if (whole(me[inair]) > 0 && me[vspd] < kFastestFall) me[vspd] += rules.gravity(me);
  // 4. Up or down, a pixel at a time: rising stops under solid terrain;
  // falling lands on it or on a platform, dead still.
  for (Passes pass(me, rules.counter); pass.Below(abs(me[vspd])); pass.Next()) {
    const Value dy = sign(me[vspd]);
    if (me[vspd] <= 0) {
      if (Meets(me, 0, dy, rules.solid)) {
        me[vspd] = 0;
      } else {
        me[y] += dy;
      }
    } else if (Meets(me, 0, dy, rules.solid) || Meets(me, 0, dy, rules.platform)) {
      me[vspd] = 0;
      me[hspd] = 0;
    } else {
      me[y] += dy;
    }
  }
  // 5. What lies one pixel below decides the next frame's gravity.
  me[inair] = Meets(me, 0, 1, rules.solid) || Meets(me, 0, 1, rules.platform) ? 0 : 1;
}

}  // namespace game
