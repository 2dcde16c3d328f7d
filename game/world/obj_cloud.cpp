// One cloud of the sky: it enters at the sky's right edge at a random
// height and drifts left at `speed` times the client's `cloudspeed`
// (positions are pixels of the sky's surface, not of the room), and goes
// once it has left the sky on the left.
#include "systems/game_code.h"

namespace game {

GAME_VARS(cloudspeed);

GAME_EVENT(obj_cloud, Create, 0) {
  me[x] = me[view_wview][0];
  me[y] = irandom_range(-20, 300);
  if (irandom_range(0, 100000) == 86) {
    me[sprite_index] = spr_cloud5;  // the rare one
  } else {
    me[sprite_index] = choose(spr_cloud1, spr_cloud2, spr_cloud3, spr_cloud4, spr_cloud6, spr_cloud7, spr_cloud8,
                              spr_cloud9, spr_cloud10);
  }
  me[speed] = random_range(0.05, 0.15);
  me[direction] = 180;
}

// Without a client object there is no pace to read, and the cloud holds
// still.
GAME_EVENT(obj_cloud, Step, 0) {
  const Value pace = of(obj_client)[cloudspeed];
  if (pace.IsNumber()) me[x] = me[x] - me[speed] * pace;
  if (me[x] < -700) instance_destroy();
}

}  // namespace game
