// A mini of the many-mini toy: a small dynamic body that meets only cages
// (never another mini, a balloon or a player), drawn as its red outline. A
// mini whose cage has gone rises out of the room and goes there.
#include "systems/game_code.h"

namespace game {

GAME_VARS(cage);

// The toy's script names the cage right after the creation.
GAME_EVENT(obj_manymini, Create, 0) { me[cage] = noone; }

GAME_EVENT(obj_manymini, Step, 0) {
  if (me[y] < 0 && !is_instance(me[cage])) instance_destroy();
}

// Minis meet cages; the login screen's control object has no body and
// never meets them.
GAME_EVENT(obj_manymini, Collision, 101) {}
GAME_EVENT(obj_manymini, Collision, 0) {}

GAME_EVENT(obj_manymini, Draw, 0) {
  draw_set_colour(c_red);
  physics_draw_debug();
}

}  // namespace game
