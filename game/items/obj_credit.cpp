// A credit: a piece flying from where the server gave credits to the local
// player (world/movers.h), to show them; the credits are the player's
// already, so its arrival changes nothing.
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(life);

GAME_EVENT(obj_credit, Create, 0) {
  me[image_speed] = 0.2;
  me[life] = 0;
}

GAME_EVENT(obj_credit, Step, 0) {
  if (FlyToPlayer(me)) instance_destroy();
}

GAME_EVENT(obj_credit, Draw, 0) { draw_self(); }

}  // namespace game
