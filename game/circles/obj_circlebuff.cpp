// A running circle buff of the player's circle: the server's buff times
// make one per buff and set its key and its time in steps; it counts down
// and is gone in the step after its time is used up.
#include "systems/game_code.h"

namespace game {

GAME_VARS(buff, time);

GAME_EVENT(obj_circlebuff, Create, 0) {
  me[buff] = "";
  me[time] = 0;
}

GAME_EVENT(obj_circlebuff, Step, 0) {
  if (me[time] > 0) {
    me[time] -= 1;
  } else {
    instance_destroy();
  }
}

}  // namespace game
