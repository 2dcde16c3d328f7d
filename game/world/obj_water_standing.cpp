// The animated water surface, behind nearly everything.
#include "systems/game_code.h"

namespace game {

GAME_EVENT(obj_water_standing, Create, 0) {
  me[depth] = 1000004;
  me[image_speed] = 0.45;
  me[image_alpha] = 0.9;
}

}  // namespace game
