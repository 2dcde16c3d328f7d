#include "systems/player_balloons.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(balloons, ballcg, balfix);

void MakeBalloonHolder(Me me, double radius) {
  me[balloons] = ds_map_create();
  me[ballcg] = irandom_range(1, 999999);
  me[balfix] = physics_fixture_create();
  physics_fixture_set_circle_shape(me[balfix], radius);
  physics_fixture_set_collision_group(me[balfix], me[ballcg]);
}

}  // namespace game
