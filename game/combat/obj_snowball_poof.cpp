// A fragment of the puff a snowball leaves where it ends: tossed up, it
// falls, fading over the last seven of its 15 steps.
#include "systems/game_code.h"
#include "world/free_fall.h"

namespace game {

GAME_VARS(hspd, vspd, realgrav, alive);

namespace {
constexpr double kOpaqueSteps = 8, kPoofLifeSteps = 15;
}

GAME_EVENT(obj_snowball_poof, Create, 0) {
  me[hspd] = random_range(-3, 3);
  me[vspd] = random_range(-3, -7);
  me[realgrav] = random_range(0.3, 0.5);
  me[alive] = 0;
  me[sprite_index] = spr_snowball_poof_1;
  me[image_index] = irandom_range(0, 5);
  me[image_speed] = 0;
  me[image_alpha] = 1;
}

GAME_EVENT(obj_snowball_poof, Step, 0) {
  me[alive] += 1;
  if (me[alive] > kOpaqueSteps) me[image_alpha] -= 0.1;
  if (me[alive] > kPoofLifeSteps) instance_destroy();
}

GAME_EVENT(obj_snowball_poof, Step, 2) { FallFreely(me); }

}  // namespace game
