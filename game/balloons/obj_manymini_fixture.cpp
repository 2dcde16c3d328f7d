// The many-mini toy's cage: a closed chain on a static body, moved to its
// balloon every step, that keeps the minis inside the balloon's outline. It
// goes when its balloon does.
#include "balloons/balloons.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(owner, mm_fixture);

namespace {
// The cage's outline around its origin, closed from the last point back to
// the first.
constexpr double kCage[][2] = {{-10, -7}, {-5, -12}, {4, -12}, {9, -7}, {8, 2}, {3, 9}, {-4, 9}, {-9, 2}};
}  // namespace

GAME_EVENT(obj_manymini_fixture, Create, 0) {
  me[owner] = "";
  me[mm_fixture] = physics_fixture_create();
  physics_fixture_set_chain_shape(me[mm_fixture], 1);
  for (const auto& point : kCage) physics_fixture_add_point(me[mm_fixture], point[0], point[1]);
  physics_fixture_bind(me[mm_fixture], me[id]);
  physics_fixture_delete(me[mm_fixture]);
}

GAME_EVENT(obj_manymini_fixture, Step, 0) {
  const Value balloon = me[owner];
  if (!is_instance(balloon)) {
    instance_destroy();
    return;
  }
  if (!HasBody(me)) return;  // made in a room without a physics world
  me[phy_position_x] = of(balloon)[x];
  me[phy_position_y] = of(balloon)[y];
}

}  // namespace game
