// A coin: a piece of gold flying from where it appears to the local player
// (world/movers.h), adding its gold on arrival, to `gold` and to `csg`,
// which the next save reports to the server. It is drawn as any instance.
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(life, amount, gold, csg);

GAME_EVENT(obj_coin, Create, 0) {
  me[image_speed] = 0.2;
  me[life] = 0;
}

GAME_EVENT(obj_coin, Step, 0) {
  if (!FlyToPlayer(me)) return;
  of(obj_player)[gold] += me[amount];
  of(obj_player)[csg] += me[amount];
  instance_destroy();
}

GAME_EVENT(obj_coin, Step, 2) {}

}  // namespace game
