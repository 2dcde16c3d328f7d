// A phase-3 ball of the boss battle: it flies straight up, 30 pixels a
// step through everything, and goes after 60 steps.
#include "systems/game_code.h"

namespace game {

GAME_VARS(vspd, alive);

namespace {
constexpr double kLifeSteps = 60;
}

GAME_EVENT(obj_bb_p3e, Create, 0) {
  me[vspd] = -30;
  me[alive] = 0;
  me[sprite_index] = spr_bb_p3bigball;
  me[depth] = -999999;
}

GAME_EVENT(obj_bb_p3e, Step, 2) {
  me[alive] += 1;
  if (me[alive] > kLifeSteps) instance_destroy();
  const int passes = int(whole(abs(me[vspd])));
  const Value up = sign(me[vspd]);
  for (int i = 0; i < passes; ++i) me[y] += up;
}

}  // namespace game
