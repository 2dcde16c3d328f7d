#include "world/free_fall.h"

#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(hspd, vspd, realgrav);

namespace {

// Whole one-pixel moves: a fraction of the speed makes one more move (2.3
// moves 3) and a fraction of the position stays as it was.
void Move(Me me, const Var& speed, const Var& position) {
  for (int i = 0; i < abs(me[speed]).Real() && i < kMostPixelPasses; ++i) me[position] += sign(me[speed]);
}

}  // namespace

void FallFreely(Me me) {
  Move(me, hspd, x);
  Move(me, vspd, y);
  if (me[vspd] < kFastestFall) me[vspd] += GravityLess(me[realgrav]);
}

}  // namespace game
