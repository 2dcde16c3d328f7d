// Units of the test client for the action runs: a create event that sets the
// relative flag and moves, gives three lives and takes them away, and builds
// a burst with the action particle slots; the no-more-lives event and a step
// event print what the actions answered.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin action_set_relative{"action_set_relative"};
game::Builtin action_set_hspeed{"action_set_hspeed"};
game::Builtin action_set_life{"action_set_life"};
game::Builtin action_if_life{"action_if_life"};
game::Builtin action_set_score{"action_set_score"};
game::Builtin action_if_score{"action_if_score"};
game::Builtin action_if_number{"action_if_number"};
game::Builtin action_partsyst_create{"action_partsyst_create"};
game::Builtin action_parttype_create_old{"action_parttype_create_old"};
game::Builtin action_parttype_life{"action_parttype_life"};
game::Builtin action_partemit_create{"action_partemit_create"};
game::Builtin action_partemit_burst{"action_partemit_burst"};
game::Builtin part_particles_count{"part_particles_count"};
}  // namespace

GAME_EVENT(obj_actions, Create, 0) {
  action_set_relative(1);
  action_set_hspeed(2);
  action_set_hspeed(2);
  action_set_life(3);   // relative: -1 + 3 gives 2 lives
  action_set_life(-3);  // 2 - 3: the no-more-lives event runs
  action_partsyst_create(0);
  action_partemit_burst(0, 0, 4);  // not created yet: reported, nothing made
  action_parttype_create_old(0, 0, 1, 1, 255, 255);
  action_parttype_life(0, 100, 100);
  action_partemit_create(0, 0, 0, 10, 0, 10);
  action_partemit_burst(0, 0, 4);
  // The action system is the game's first particle system.
  std::printf("action lives %d particles %d\n", action_if_life(-1, 0).Int(), part_particles_count(0).Int());
}

GAME_EVENT(obj_actions, Other, 6) { std::printf("action no more lives\n"); }

GAME_EVENT(obj_actions, Step, 0) {
  action_set_score(10);  // the flag is clear in a new event: the score is set, not added to
  std::printf("action score %d number %d\n", action_if_score(10, 0).Int(), action_if_number(0, 1, 0).Int());
}
